#pragma once
// Everything of the tasks module.

#include "platform/tasks/Awaitables.h"
#include "platform/tasks/CancellationToken.h"
#include "platform/tasks/Combinators.h"
#include "platform/tasks/Routine.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/TaskScheduler.h"
