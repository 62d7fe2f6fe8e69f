/*
 * Registers the data object on Awake and clears it on OnDestroy, which bounds what instance()
 * finds.
 */
#include "game/services/Data_Darnwick.h"

#include "engine/core/Instance.h"

Data_Darnwick* Data_Darnwick::instance() { return engine::Instance<Data_Darnwick>::TryGet(); }

void Data_Darnwick::Awake() { engine::Instance<Data_Darnwick>::Set(this); }

void Data_Darnwick::OnDestroy() { engine::Instance<Data_Darnwick>::Clear(this); }
