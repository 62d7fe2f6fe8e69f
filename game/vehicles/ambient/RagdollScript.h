// A marker on the second layer's walker templates: the kind of customer the
// body stands for. It carries no behaviour.
#pragma once

#include "engine/core/objects/Component.h"

class RagdollScript : public engine::Behaviour {
public:
    enum class CustomerType : int { male = 0, female = 1 };
    CustomerType _customerType = CustomerType::male;
};
