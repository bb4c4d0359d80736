#pragma once
// Everything of the reactive streams module.

#include "platform/rx/DisposableBag.h"
#include "platform/rx/FrameStreams.h"
#include "platform/rx/Observable.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/Subject.h"
#include "platform/rx/Subscription.h"
