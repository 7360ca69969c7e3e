/*
 * Turns a fatal signal into a text report with the fault, its addresses and the call stack, then
 * lets the signal end the program. InstallCrashReport prepares the file paths, the unwinder and a
 * separate signal stack, and only then registers the handler. The handler collects frames, finds
 * the module of each one, and builds the text in one static buffer that goes to standard error
 * and, when a path is set, to the report file.
 */
#include "platform/base/CrashReport.h"

#include <QFile>

#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <link.h>
#include <sys/ucontext.h>
#include <ucontext.h>
#include <unistd.h>
#include <unwind.h>

// Everything below the installer runs inside the signal handler: no
// allocation, no locks of our own, no stdio; texts are built in static
// buffers set up before any fault.

namespace mrl {

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
constexpr size_t kCrashPathSize = 4096;
constexpr size_t kCrashTextSize = 16384;
constexpr int kCrashWalkFrames = 64;

char g_crashFile[kCrashPathSize];
char g_crashProgram[kCrashPathSize];
char g_crashText[kCrashTextSize];
size_t g_crashLength = 0;
// The handler's own stack: after a stack overflow the normal one has no room left to run it.
alignas(16) char g_crashStack[256 * 1024];
bool g_crashInstalled = false;

void crashAppend(const char *text)
{
    // One place is kept for the closing zero, so text beyond 16383 characters is cut, not written
    // past the buffer.
    for (; *text && g_crashLength + 1 < kCrashTextSize; ++text)
        g_crashText[g_crashLength++] = *text;
    g_crashText[g_crashLength] = 0;
}

// Digits hexadecimal digits of Value, leading zeros kept.
void crashHex(uintptr_t value, int digits)
{
    // Room for 16 digits and the zero, so digits may be 16 at most. Value 0x1a2 with 4 digits
    // gives "01a2"; digits above the requested width are dropped.
    char buf[17];
    buf[digits] = 0;
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        buf[i] = "0123456789abcdef"[value & 0xF];
    crashAppend(buf);
}

struct CrashFrame {
    uintptr_t ip;
    uintptr_t cfa;
};

struct CrashWalk {
    CrashFrame frames[kCrashWalkFrames];
    int count = 0;
};

// Called by the unwinder for each frame, innermost first. A full array stops the walk, so a deep
// recursion keeps its 64 innermost frames.
_Unwind_Reason_Code crashWalkStep(_Unwind_Context *context, void *arg)
{
    auto *walk = static_cast<CrashWalk *>(arg);
    if (walk->count == kCrashWalkFrames)
        return _URC_END_OF_STACK;
    int beforeInsn = 0;
    walk->frames[walk->count++] = {uintptr_t(_Unwind_GetIPInfo(context, &beforeInsn)), uintptr_t(_Unwind_GetCFA(context))};
    return _URC_NO_REASON;
}

struct CrashModule {
    uintptr_t address;
    const char *file = nullptr;
    unsigned segment = 0;
    uintptr_t offset = 0;
};

// Called for each loaded module; returning 1 stops the iteration with the result in the
// CrashModule, and 0 goes on to the next.
int crashFindModule(dl_phdr_info *info, size_t, void *arg)
{
    auto *m = static_cast<CrashModule *>(arg);
    unsigned segment = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD)
            continue;
        // Counts loadable segments only, from 1, so the number is not the index in the program
        // header table.
        ++segment;
        // Segments are placed relative to the load base: with base 0x7f0000000000 and p_vaddr
        // 0x1000, address 0x7f0000001234 has offset 0x234. In segment 2 the report shows it as
        // 0002:00000234.
        const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        if (m->address >= start && m->address < start + ph.p_memsz) {
            m->segment = segment;
            m->offset = m->address - start;
            // The main program is listed with an empty name, so its path, read at installation,
            // stands in.
            m->file = info->dlpi_name && *info->dlpi_name ? info->dlpi_name : g_crashProgram;
            return 1;
        }
    }
    return 0;
}

uintptr_t crashFaultAddress(void *context)
{
    const auto *uc = static_cast<const ucontext_t *>(context);
#if defined(__x86_64__)
    return uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return uintptr_t(uc->uc_mcontext.pc);
#else
    (void)uc;
    return 0;
#endif
}

void crashDecimal(unsigned long value)
{
    // The digits are filled from the end backwards; a 64-bit value has at most 20, and the do loop
    // writes "0" for zero.
    char buf[24];
    int i = sizeof buf - 1;
    buf[i] = 0;
    do {
        buf[--i] = char('0' + value % 10);
        value /= 10;
    } while (value && i > 0);
    crashAppend(buf + i);
}

void crashHeadline(int sig, const siginfo_t *info, uintptr_t pc)
{
    // Sent, not a fault of the program's own: no fault address to tell.
    if (info->si_code <= 0) {
        crashAppend("Signal ");
        crashDecimal(unsigned(sig));
        crashAppend(" sent by process ");
        crashDecimal(unsigned(info->si_pid));
        crashAppend(" at address ");
        crashHex(pc, 16);
        return;
    }
    switch (sig) {
    case SIGSEGV:
    case SIGBUS:
        crashAppend(sig == SIGSEGV ? "Access violation at address " : "Bus error at address ");
        crashHex(pc, 16);
        crashAppend(". Access of address ");
        crashHex(uintptr_t(info->si_addr), 16);
        break;
    case SIGILL:
        crashAppend("Illegal instruction at address ");
        crashHex(pc, 16);
        break;
    // Of the installed signals only SIGFPE gets here; it covers integer division as well as
    // floating point.
    default:
        crashAppend(info->si_code == FPE_INTDIV ? "Division by zero at address " : "Arithmetic fault at address ");
        crashHex(pc, 16);
        break;
    }
}

void crashWriteAll(int fd, const char *text, size_t length)
{
    while (length > 0) {
        // write may take only part of the text, so the loop goes on from where it stopped; an
        // error or zero gives up, as there is nowhere to report it.
        const ssize_t n = write(fd, text, length);
        if (n <= 0)
            return;
        text += n;
        length -= size_t(n);
    }
}

void crashHandler(int sig, siginfo_t *info, void *context)
{
    const uintptr_t pc = crashFaultAddress(context);
    g_crashLength = 0;
    crashHeadline(sig, info, pc);
    crashAppend("\r\nCall stack:\r\nAddress\t\tFrame\t\tLogical addr\tModule\r\n");

    CrashWalk walk;
    _Unwind_Backtrace(crashWalkStep, &walk);
    // The walk starts in this handler: the report starts at the fault.
    int first = 0;
    for (int i = 0; i < walk.count; ++i)
        if (walk.frames[i].ip == pc) {
            first = i;
            break;
        }
    for (int i = first, lines = 0; i < walk.count && lines < kCrashReportFrames; ++i, ++lines) {
        CrashModule module{walk.frames[i].ip};
        // An address outside every module ends the list, since frames beyond it cannot be placed.
        if (!dl_iterate_phdr(crashFindModule, &module))
            break;
        crashAppend("\r\n");
        crashHex(walk.frames[i].ip, 16);
        crashAppend("\t");
        crashHex(walk.frames[i].cfa, 16);
        crashAppend("\t");
        crashHex(module.segment, 4);
        crashAppend(":");
        crashHex(module.offset, 8);
        crashAppend("\t");
        crashAppend(module.file);
    }
    crashAppend("\r\n");

    // Standard error comes first, so the text is out even if the file cannot be opened.
    crashWriteAll(STDERR_FILENO, g_crashText, g_crashLength);
    if (g_crashFile[0]) {
        const int fd = open(g_crashFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            crashWriteAll(fd, g_crashText, g_crashLength);
            close(fd);
        }
    }

    // End as the signal would have ended the program.
    struct sigaction dfl {};
    // The order matters: with the handler still in place, raise would enter it again. The signal
    // is blocked while its handler runs, so it must be unblocked for raise to take effect at once.
    // _exit is reached only if the program survives that.
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, sig);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(sig);
    _exit(128 + sig);
}

void crashCopy(char *target, const QByteArray &text)
{
    // A longer path is cut to 4095 bytes to leave room for the zero.
    const size_t n = std::min(size_t(text.size()), kCrashPathSize - 1);
    std::memcpy(target, text.constData(), n);
    target[n] = 0;
}

} // namespace

void InstallCrashReport(const QString &reportFile)
{
    // Done before the check, so a later call changes the report file without installing again.
    crashCopy(g_crashFile, QFile::encodeName(reportFile));
    if (g_crashInstalled)
        return;
    const ssize_t n = readlink("/proc/self/exe", g_crashProgram, kCrashPathSize - 1);
    // readlink adds no closing zero; on failure the path becomes empty.
    g_crashProgram[n > 0 ? n : 0] = 0;

    // The unwinder loads what it needs on its first use: not in the handler.
    CrashWalk warm;
    _Unwind_Backtrace(crashWalkStep, &warm);

    stack_t stack{};
    stack.ss_sp = g_crashStack;
    stack.ss_size = sizeof g_crashStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = crashHandler;
    // SA_SIGINFO passes the fault details and context the handler reads; SA_ONSTACK moves it to
    // the stack registered above.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int sig : kCrashSignals)
        sigaction(sig, &action, nullptr);
    g_crashInstalled = true;
}

} // namespace mrl
