// SPDX-License-Identifier: MIT
// The window toolkit as the unit Main sees it, here over plain Win32. The
// Linux build finds a header of the same name over Qt instead.
#pragma once

#include "application.h"
#include "bit_btn.h"
#include "form.h"
#include "memo.h"
#include "status_bar.h"
