#include "engine/core/objects/Templates.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {
class TemplateOfCopyTest : public test::HeadlessTest {};
}  // namespace

// Spawners holding a template's prototype object copy it directly; the copy
// must still know its template, as a copy made by name does.
TEST_F(TemplateOfCopyTest, ACopyOfThePrototypeObjectRecordsItsTemplate) {
    Templates::Register("Crate", [](GameObject& root) { GameObject::Create("Lid", &root.transform()); });
    GameObject* proto = Templates::Prototype("Crate");
    ASSERT_NE(proto, nullptr);
    GameObject* byName = Instantiate("Crate");
    GameObject* byObject = Instantiate(*proto);
    GameObject* copyOfCopy = Instantiate(*byObject);
    EXPECT_EQ(Templates::TemplateOf(*byName), "Crate");
    EXPECT_EQ(Templates::TemplateOf(*byObject), "Crate");
    EXPECT_EQ(Templates::TemplateOf(*copyOfCopy), "Crate");
    EXPECT_EQ(byObject->templateInstanceNumber(), byName->templateInstanceNumber() + 1);
    // a part of the prototype is no instance of the template
    GameObject* lid = Instantiate(proto->transform().GetChild(0)->gameObject());
    EXPECT_EQ(Templates::TemplateOf(*lid), "");
    // an object that never came from a template stays without one
    EXPECT_EQ(Templates::TemplateOf(*Instantiate(*GameObject::Create("Loose"))), "");
}
