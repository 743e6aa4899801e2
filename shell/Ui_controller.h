#pragma once
// An attachable placeholder: no fields, no operations.

#include "platform/core/behaviour.h"

class Ui_controller : public platform::Behaviour {};
