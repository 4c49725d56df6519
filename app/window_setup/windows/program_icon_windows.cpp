// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "app/window_setup/program_icon.h"

// Qt's Windows plugin registers every window class with the icon resource IDI_ICON1 of the
// program (qoru.rc.in), large and small, as Windows wants them; an icon set here would
// replace those with ones drawn from the logo at run time.
void useProgramIcon() {}
