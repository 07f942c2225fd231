// The window toolkit as the unit Main sees it, here over Qt 6 Widgets. The
// native Windows build finds a header of the same name over Win32 instead.
#pragma once

#include "vcl_qt/application.h"
#include "vcl_qt/bit_btn.h"
#include "vcl_qt/form.h"
#include "vcl_qt/memo.h"
#include "vcl_qt/status_bar.h"
