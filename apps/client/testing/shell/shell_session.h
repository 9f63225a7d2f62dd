#pragma once

// The shell's session and its inactivity lock, for the tests that sign in,
// lock and sign out through them without the whole interface: the screens'
// and the gate's tests reach the shell only through testing/.
#include "client/app/session/app_session.h"
#include "client/app/session/inactivity_lock.h"
