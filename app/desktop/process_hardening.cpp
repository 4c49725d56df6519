#include "app/desktop/process_hardening.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <cstdlib>
#include <windows.h>
#else
#include <sys/resource.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#endif

namespace {

#ifdef _WIN32
std::string lastErrorSentence(const char* what) {
    return std::string(what) + " failed (error " + std::to_string(GetLastError()) + ")";
}
#else
std::string errnoSentence(const char* what) {
    return std::string(what) + " failed: " + std::strerror(errno);
}
#endif

} // namespace

std::vector<std::string> hardenProcess() {
    std::vector<std::string> failures;
#ifdef _WIN32
    // A library planted in the current folder or on PATH would otherwise be loaded in
    // place of a system one. Qt's own libraries and plugins sit beside the program.
    if (SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32 |
                                 LOAD_LIBRARY_SEARCH_APPLICATION_DIR) == 0) {
        failures.push_back(lastErrorSentence("restricting where libraries are loaded from"));
    }
    // Windows Error Reporting copies the memory of a crashed process into a report, which
    // may be kept on disk or sent away. Unlike excluding the program in the registry, the
    // error mode binds this process only, changes nothing on the machine, and covers all
    // of its memory rather than blocks registered one by one.
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
#if defined(_UCRT) || defined(_MSC_VER)
    // The Universal CRT's abort() would otherwise raise a fail-fast report, which bypasses
    // the error mode. The older msvcrt.dll's abort() reports nothing.
    _set_abort_behavior(0, _WRITE_ABORT_MSG | _CALL_REPORTFAULT);
#endif
#else
    const rlimit noCore{0, 0};
    if (setrlimit(RLIMIT_CORE, &noCore) != 0) {
        failures.push_back(errnoSentence("turning off core dumps"));
    }
#if defined(__linux__)
    if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
        failures.push_back(errnoSentence("turning off debugger access"));
    }
#endif
#endif
    return failures;
}
