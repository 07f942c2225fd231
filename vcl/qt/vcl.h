// SPDX-License-Identifier: MIT
// The window toolkit as the unit Main sees it, here over Qt 6 Widgets. The
// native Windows build finds a header of the same name over Win32 instead.
#pragma once

#include "application.h"
#include "bit_btn.h"
#include "form.h"
#include "memo.h"
#include "status_bar.h"
