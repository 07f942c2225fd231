// The window toolkit as the unit Main sees it, here over plain Win32. The
// Linux build finds a header of the same name over Qt instead.
#pragma once

#include "vcl_win32/application.h"
#include "vcl_win32/bit_btn.h"
#include "vcl_win32/form.h"
#include "vcl_win32/memo.h"
#include "vcl_win32/status_bar.h"
