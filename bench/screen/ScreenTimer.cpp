// screen-timer: how long a program takes until the screen stops changing. It starts the program,
// watches the whole screen (the X DAMAGE extension says when something was drawn; a grab of the
// screen through shared memory says whether a pixel really changed) and reports the time from
// exec to the last change after which the screen stayed still for the quiet period. Then it
// presses each key given (through XTEST, as a keyboard would) and reports the time from the
// press to the last change it caused. Last it reads the program's peak resident memory and ends
// the program and everything it started.
//
//   screen-timer [--quiet MS] [--limit MS] [--key KEY]... -- PROGRAM [ARGUMENT]...
//
// KEY is a key name of X with modifiers before it: "Down", "alt+Down", "space". Prints lines
//   open MS
//   key KEY MS        (one per key, in order)
//   peak_kb KB        (VmHWM of the program)
// and exits 0; on a program that ends, a screen that never settles or a key that changes
// nothing within the limit it prints why and exits 1.

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <sys/ipc.h>
#include <sys/select.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Options {
    int quietMs = 1500;
    int limitMs = 30000;
    std::vector<std::string> keys;
    std::vector<char*> program;
};

Options parse(int argc, char** argv)
{
    Options options;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc)
            throw std::runtime_error("missing value after " + flag);
        const char* value = argv[++i];
        if (flag == "--quiet")
            options.quietMs = std::atoi(value);
        else if (flag == "--limit")
            options.limitMs = std::atoi(value);
        else if (flag == "--key")
            options.keys.emplace_back(value);
        else
            throw std::runtime_error("unknown option " + flag);
    }
    for (++i; i < argc; ++i)
        options.program.push_back(argv[i]);
    if (options.program.empty())
        throw std::runtime_error("usage: screen-timer [--quiet MS] [--limit MS] [--key KEY]... -- "
                                 "PROGRAM [ARGUMENT]...");
    options.program.push_back(nullptr);
    return options;
}

// The root window's pixels through one shared-memory segment, and the grab before it.
class ScreenGrab {
public:
    explicit ScreenGrab(Display* display) : display_(display)
    {
        const int screen = DefaultScreen(display);
        image_ = XShmCreateImage(display, DefaultVisual(display, screen),
                                 unsigned(DefaultDepth(display, screen)), ZPixmap, nullptr, &shm_,
                                 unsigned(DisplayWidth(display, screen)),
                                 unsigned(DisplayHeight(display, screen)));
        if (!image_)
            throw std::runtime_error("cannot make a shared-memory image of the screen");
        const std::size_t bytes = std::size_t(image_->bytes_per_line) * std::size_t(image_->height);
        shm_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (shm_.shmid < 0)
            throw std::runtime_error("cannot get shared memory for the screen");
        shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shm_.readOnly = False;
        XShmAttach(display, &shm_);
        XSync(display, False);
        shmctl(shm_.shmid, IPC_RMID, nullptr);  // goes when both sides detach
        previous_.assign(bytes, 0);
    }
    ~ScreenGrab()
    {
        XShmDetach(display_, &shm_);
        XDestroyImage(image_);
        shmdt(shm_.shmaddr);
    }
    ScreenGrab(const ScreenGrab&) = delete;
    ScreenGrab& operator=(const ScreenGrab&) = delete;

    // Grabs the screen; true when a pixel differs from the grab before.
    bool changed()
    {
        XShmGetImage(display_, DefaultRootWindow(display_), image_, 0, 0, AllPlanes);
        if (std::memcmp(previous_.data(), image_->data, previous_.size()) == 0)
            return false;
        std::memcpy(previous_.data(), image_->data, previous_.size());
        return true;
    }

private:
    Display* display_;
    XShmSegmentInfo shm_{};
    XImage* image_ = nullptr;
    std::vector<char> previous_;
};

class Program {
public:
    explicit Program(std::vector<char*>& argv)
    {
        start_ = Clock::now();
        pid_ = fork();
        if (pid_ < 0)
            throw std::runtime_error("cannot fork");
        if (pid_ == 0) {
            setpgid(0, 0);  // its own group, so that ending it ends what it started
            execvp(argv[0], argv.data());
            std::perror(argv[0]);
            _exit(127);
        }
        setpgid(pid_, pid_);
    }
    ~Program() { end(); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Clock::time_point started() const { return start_; }
    pid_t pid() const { return pid_; }
    bool running()
    {
        if (pid_ <= 0)
            return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == 0)
            return true;
        pid_ = 0;
        return false;
    }
    // The peak resident set in kilobytes, from /proc; 0 when it cannot be read.
    long peakKilobytes() const
    {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0)
                return std::atol(line.c_str() + 6);
        return 0;
    }
    // SIGTERM to the whole group, SIGKILL to what is left of it after two seconds.
    void end()
    {
        if (pid_ <= 0)
            return;
        const pid_t group = pid_;  // running() clears pid_ once the program has ended
        kill(-group, SIGTERM);
        for (int i = 0; i < 200 && running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        kill(-group, SIGKILL);
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
    Clock::time_point start_;
};

class ScreenWatch {
public:
    ScreenWatch(Display* display, const Options& options)
        : display_(display),
          options_(options),
          grab_(display)
    {
        int error = 0;
        if (!XDamageQueryExtension(display, &damageEvent_, &error))
            throw std::runtime_error("the X server has no DAMAGE extension");
        damage_ = XDamageCreate(display, DefaultRootWindow(display), XDamageReportNonEmpty);
        grab_.changed();
    }

    // The moment of the last change after `from`, once the screen has stayed still for the
    // quiet period; none when nothing changed within the limit or the program ended.
    std::optional<Clock::time_point> settle(Clock::time_point from, Program& program)
    {
        return settle(from, program, options_.limitMs);
    }
    std::optional<Clock::time_point> settle(Clock::time_point from, Program& program, int limitMs)
    {
        std::optional<Clock::time_point> last;
        for (;;) {
            const Clock::time_point now = Clock::now();
            const Clock::time_point deadline =
                last ? *last + std::chrono::milliseconds(options_.quietMs)
                     : from + std::chrono::milliseconds(limitMs);
            if (now >= deadline || millisecondsBetween(from, now) > 2.0 * options_.limitMs)
                return last;
            if (!program.running())
                return std::nullopt;
            if (!waitForDamage(std::min(deadline, now + std::chrono::milliseconds(50))))
                continue;
            const Clock::time_point drawn = Clock::now();
            XDamageSubtract(display_, damage_, None, None);
            if (grab_.changed())
                last = drawn;
        }
    }

private:
    // True once a damage report has arrived (and every queued one is consumed).
    bool waitForDamage(Clock::time_point until)
    {
        bool damaged = drainEvents();
        while (!damaged) {
            const double left = millisecondsBetween(Clock::now(), until);
            if (left <= 0)
                return false;
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(ConnectionNumber(display_), &readable);
            timeval timeout{0, long(left * 1000)};
            select(ConnectionNumber(display_) + 1, &readable, nullptr, nullptr, &timeout);
            damaged = drainEvents();
        }
        return true;
    }
    bool drainEvents()
    {
        bool damaged = false;
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            damaged = damaged || event.type == damageEvent_ + XDamageNotify;
        }
        return damaged;
    }

    Display* display_;
    const Options& options_;
    ScreenGrab grab_;
    int damageEvent_ = 0;
    Damage damage_ = 0;
};

// The program's top-level window: the viewable window with WM_STATE (a window manager's client)
// whose _NET_WM_PID is the program's, else the last viewable client in stacking order; None when
// there is none.
Window programWindow(Display* display, pid_t pid)
{
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    const Atom wmPid = XInternAtom(display, "_NET_WM_PID", False);
    Window found = None;
    Window topmost = None;
    std::vector<Window> pending{DefaultRootWindow(display)};
    while (!pending.empty() && found == None) {
        const Window window = pending.back();
        pending.pop_back();
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            continue;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(display, children[i], &attributes) ||
                attributes.map_state != IsViewable)
                continue;
            Atom type = None;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            const bool client =
                XGetWindowProperty(display, children[i], wmState, 0, 0, False, AnyPropertyType,
                                   &type, &format, &items, &after, &data) == Success &&
                type != None;
            if (data)
                XFree(data);
            if (!client) {
                pending.push_back(children[i]);
                continue;
            }
            topmost = children[i];
            data = nullptr;
            if (XGetWindowProperty(display, children[i], wmPid, 0, 1, False, XA_CARDINAL, &type,
                                   &format, &items, &after, &data) == Success &&
                data && items == 1 && *reinterpret_cast<unsigned long*>(data) == unsigned(pid))
                found = children[i];
            if (data)
                XFree(data);
        }
        if (children)
            XFree(children);
    }
    return found != None ? found : topmost;
}

// Gives the program's window the keyboard focus, through the window manager (as a pager asks
// for it) and directly, so that the keys reach it whether or not it took the focus itself.
void focus(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
}

// "alt+Down" as the key codes to hold down in order.
std::vector<KeyCode> keyCodes(Display* display, const std::string& combination)
{
    std::vector<KeyCode> codes;
    std::stringstream parts(combination);
    for (std::string part; std::getline(parts, part, '+');) {
        KeySym symbol = XStringToKeysym(part.c_str());
        if (part == "alt")
            symbol = XK_Alt_L;
        else if (part == "ctrl")
            symbol = XK_Control_L;
        else if (part == "shift")
            symbol = XK_Shift_L;
        const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
        if (code == 0)
            throw std::runtime_error("no key " + part);
        codes.push_back(code);
    }
    return codes;
}

void press(Display* display, const std::vector<KeyCode>& codes)
{
    for (const KeyCode code : codes)
        XTestFakeKeyEvent(display, code, True, CurrentTime);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        XTestFakeKeyEvent(display, *code, False, CurrentTime);
    XFlush(display);
}

int run(const Options& options)
{
    // Closed last, after everything below that speaks to it.
    const std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(nullptr),
                                                                 XCloseDisplay);
    Display* display = connection.get();
    if (!display)
        throw std::runtime_error("cannot open the display");
    int xtest[4];
    if (!XTestQueryExtension(display, &xtest[0], &xtest[1], &xtest[2], &xtest[3]))
        throw std::runtime_error("the X server has no XTEST extension");
    ScreenWatch watch(display, options);
    std::vector<std::vector<KeyCode>> keys;
    for (const std::string& key : options.keys)
        keys.push_back(keyCodes(display, key));

    std::vector<char*> argv = options.program;
    Program program(argv);
    const std::optional<Clock::time_point> shown = watch.settle(program.started(), program);
    if (!shown) {
        std::printf("failed: %s never settled on screen\n", argv[0]);
        return 1;
    }
    std::printf("open %.1f\n", millisecondsBetween(program.started(), *shown));
    const long peak = program.peakKilobytes();
    if (!keys.empty()) {
        const Window window = programWindow(display, program.pid());
        if (window == None) {
            std::printf("failed: %s shows no window\n", argv[0]);
            return 1;
        }
        focus(display, window);
        watch.settle(Clock::now(), program, options.quietMs);  // the focus may change the frame
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Clock::time_point pressed = Clock::now();
        press(display, keys[i]);
        const std::optional<Clock::time_point> stepped = watch.settle(pressed, program);
        if (!stepped) {
            std::printf("failed: %s changed nothing on screen\n", options.keys[i].c_str());
            return 1;
        }
        std::printf("key %s %.1f\n", options.keys[i].c_str(),
                    millisecondsBetween(pressed, *stepped));
    }
    std::printf("peak_kb %ld\n", peak);
    program.end();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return run(parse(argc, argv));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "screen-timer: %s\n", error.what());
        return 2;
    }
}
