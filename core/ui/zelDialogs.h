#pragma once
// The message and input dialogs live in platform/dialogs/ui.
#include "core/UserPrompts.h"
#include "platform/dialogs/ui/zelDialogs.h"
