#pragma once
// The folder dialog lives with the other widgets in platform/dialogs/ui.
#include "platform/dialogs/ui/FolderDialogs.h"
