#pragma once
// The codes of the messages the camera screen writes to the companion remote
// ("code:value" text). They live with the remote link's codec, which forms
// the messages; one definition each.
#include "remote/RemoteResponseCode.h"
#include "remote/RemoteStatusCode.h"
