// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
// Prints what a window shows, as a screen reader would read it: for every visible
// top-level window titled TITLE, less spaces at its end (an installer's pages, its
// message boxes), a line
//   window<TAB>TITLE
// then one line for each visible control inside it, at any depth, in the order Windows
// keeps them:
//   CLASS<TAB>STATE<TAB>TEXT
// where STATE is "checked" or "unchecked" for a check box or radio button and "-" for
// anything else, and TEXT is the control's text with its line breaks as spaces. Ends
// with status 1 when no such window is shown. Asks the windows through Windows' own
// messages, so the tests read an installer's pages without knowing how it draws them.
//
//   window_text.exe TITLE
#include "otp/windows/windows_api.h"

#include <cstdio>
#include <shellapi.h>
#include <string>

namespace {

std::string utf8(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

std::wstring textOf(HWND window) {
    // WM_GETTEXT, unlike GetWindowText, asks a control in another process for its text.
    const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto copied = SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                     reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    for (wchar_t& character : text) {
        if (character == L'\r' || character == L'\n' || character == L'\t') {
            character = L' ';
        }
    }
    return text;
}

std::string stateOf(HWND control, const std::wstring& className) {
    if (_wcsicmp(className.c_str(), L"Button") != 0) {
        return "-";
    }
    const auto style = static_cast<unsigned long>(GetWindowLongPtrW(control, GWL_STYLE)) & 0xFUL;
    switch (style) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? "checked" : "unchecked";
    default:
        return "-";
    }
}

BOOL CALLBACK printControl(HWND control, LPARAM /*unused*/) {
    if (IsWindowVisible(control) == 0) {
        return TRUE;
    }
    std::wstring className(256, L'\0');
    className.resize(static_cast<std::size_t>(
        GetClassNameW(control, className.data(), static_cast<int>(className.size()))));
    std::printf("%s\t%s\t%s\n", utf8(className).c_str(), stateOf(control, className).c_str(),
                utf8(textOf(control)).c_str());
    return TRUE;
}

struct Search {
    std::wstring title;
    int found = 0;
};

BOOL CALLBACK printWindow(HWND window, LPARAM searchAddress) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): EnumWindows passes the search as an integer
    auto* search = reinterpret_cast<Search*>(searchAddress);
    // NSIS gives some pages a title of a space more.
    std::wstring title = textOf(window);
    title.erase(title.find_last_not_of(L' ') + 1);
    if (IsWindowVisible(window) == 0 || title != search->title) {
        return TRUE;
    }
    ++search->found;
    std::printf("window\t%s\n", utf8(search->title).c_str());
    EnumChildWindows(window, printControl, 0);
    return TRUE;
}

} // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 2) {
        std::fputs("usage: window_text TITLE\n", stderr);
        return 2;
    }
    Search search{argv[1]};
    LocalFree(argv);
    EnumWindows(printWindow, reinterpret_cast<LPARAM>(&search));
    std::fflush(stdout);
    return search.found > 0 ? 0 : 1;
}
