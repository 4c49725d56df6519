// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// The process hardening as the program runs it at start, in a process of its own: it
// cannot be undone, so everything is checked in one test, before and after.
#include "app/system/process_hardening.h"
#include "tests/lib/windows/temporary_folder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <windows.h>

namespace {

std::filesystem::path thisProgramsFolder() {
    std::wstring path(MAX_PATH * 4, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return std::filesystem::path(path).parent_path();
}

// Whether LoadLibraryW finds a library by its bare name, as a program asking for a
// system library would.
bool loadsByName(const wchar_t* name) {
    HMODULE module = LoadLibraryW(name);
    if (module == nullptr) {
        return false;
    }
    FreeLibrary(module);
    return true;
}

// Where a planted library would be found before the hardening.
struct PlantedLibrary {
    const wchar_t* name;
    const char* where;
};

} // namespace

TEST(ProcessHardening, LoadsLibrariesOnlyFromBesideTheProgramAndSystem32AndReportsNoCrash) {
    const std::filesystem::path probe = thisProgramsFolder() / L"qoru_library_probe.dll";
    ASSERT_TRUE(std::filesystem::exists(probe));
    const TemporaryFolder currentFolder;
    const TemporaryFolder pathFolder;
    const PlantedLibrary planted[] = {{L"qoru_planted_in_current.dll", "the current folder"},
                                      {L"qoru_planted_on_path.dll", "a folder on PATH"}};
    std::filesystem::copy_file(probe, currentFolder.path() / planted[0].name);
    std::filesystem::copy_file(probe, pathFolder.path() / planted[1].name);
    ASSERT_TRUE(SetCurrentDirectoryW(currentFolder.path().c_str()));
    const std::wstring path = pathFolder.path().wstring() + L";" + _wgetenv(L"PATH");
    ASSERT_TRUE(SetEnvironmentVariableW(L"PATH", path.c_str()));
    for (const auto& library : planted) {
        ASSERT_TRUE(loadsByName(library.name))
            << "not found in " << library.where << " even before: the check proves nothing";
    }

    // As a program starts: every test program here turns error reporting off for itself
    // before main, so this one turns it back on.
    SetErrorMode(0);
#if defined(_UCRT) || defined(_MSC_VER)
    _set_abort_behavior(_WRITE_ABORT_MSG | _CALL_REPORTFAULT, _WRITE_ABORT_MSG | _CALL_REPORTFAULT);
#endif

    if (const Problem failure = hardenProcess()) {
        ADD_FAILURE() << *failure;
    }

    for (const auto& library : planted) {
        EXPECT_FALSE(loadsByName(library.name)) << "loaded from " << library.where;
    }
    EXPECT_TRUE(loadsByName(L"qoru_library_probe.dll")) << "not found beside the program";
    EXPECT_TRUE(loadsByName(L"version.dll")) << "not found in System32";

    EXPECT_NE(GetErrorMode() & SEM_NOGPFAULTERRORBOX, 0U) << "a crash goes to error reporting";
#if defined(_UCRT) || defined(_MSC_VER)
    EXPECT_EQ(_set_abort_behavior(0, 0) & _CALL_REPORTFAULT, 0U)
        << "abort() goes to error reporting";
#endif
    SetCurrentDirectoryW(thisProgramsFolder().c_str()); // lets the folders be removed
}
