#include "gameplay/HandController.h"
