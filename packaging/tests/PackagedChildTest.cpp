// The installed bundle's child program on a machine without our build's Qt and C++ runtime: this
// process hides the machine's copies in a mount namespace of its own, starts the packaged child as
// a plug-in does, has it draw a frame and show its About box, and reads from the kernel's list of
// the child's mappings where every library and Qt plug-in it loaded came from. Where no mount
// namespace can be made (not root), that list alone is the proof.

#include "channel/Broker.h"
#include "channel/Message.h"
#include "channel/ParamDescription.h"
#include "channel/RenderWire.h"
#include "channel/tests/ScopedEnv.h"
#include "plugins/master/MasterChannel.h"
#include "plugins/master/MasterConnection.h"
#include "plugins/master/RequestDeadlines.h"
#include "tools/childrender/ChildValues.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace Pelqa;
using Pelqa::Testing::ScopedEnv;

namespace {

const fs::path kInstalled = PELQA_INSTALLED_BUNDLES;
const std::vector<std::pair<fs::path, fs::path>> kChildren = {
    // (installed bundle, build tree's program of the same edition)
    {kInstalled / "GrafelVideoArtistic.ofx.bundle", PELQA_ARTISTIC_CHILD},
    {kInstalled / "GrafelVideoEsquisse.plugin", PELQA_ESQUISSE_CHILD},
};

fs::path programOf(const fs::path& bundle)
{
    const std::string name = bundle.stem().stem().string() + "Main";
    return bundle / "Contents/Resources" / name;
}

// Bind-mounts /dev/null over the machine's Qt libraries and C++ runtime and an empty folder over
// its Qt plug-ins, in a mount namespace of this process only. Returns what it did, or why not.
std::string hideMachineQtAndRuntime()
{
    if (::unshare(CLONE_NEWNS) != 0)
        return std::string("no mount namespace (") + std::strerror(errno) + "): the mappings alone prove it";
    // Without this the mounts below could reach the machine's own namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("mounts stay shared (") + std::strerror(errno) + "): the mappings alone prove it";
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(PELQA_MACHINE_QT_LIBRARIES)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("libQt5") && name.find(".so.") != std::string::npos && entry.is_regular_file() &&
            !entry.is_symlink())
            files.push_back(entry.path());
    }
    // This process's own C++ runtime and unwinder are the machine's.
    for (const char* symbol : {"__cxa_throw", "_Unwind_Resume"}) {
        Dl_info info{};
        if (dladdr(dlsym(RTLD_DEFAULT, symbol), &info) != 0 && info.dli_fname)
            files.push_back(fs::canonical(info.dli_fname));
    }
    std::string hidden;
    for (const fs::path& f : files) {
        if (::mount("/dev/null", f.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return "cannot hide " + f.string() + ": " + std::strerror(errno);
        hidden += " " + f.filename().string();
    }
    if (::mount("none", PELQA_MACHINE_QT_PLUGINS, "tmpfs", MS_RDONLY, nullptr) != 0)
        return std::string("cannot hide " PELQA_MACHINE_QT_PLUGINS ": ") + std::strerror(errno);
    return "hidden from the child:" + hidden + " " PELQA_MACHINE_QT_PLUGINS;
}

// The shared objects a process has mapped, by the kernel's account.
std::set<std::string> mappedLibraries(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> files;
    for (std::string line; std::getline(maps, line);) {
        const size_t slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        const std::string path = line.substr(slash);
        const std::string name = fs::path(path).filename().string();
        if (name.ends_with(".so") || name.find(".so.") != std::string::npos)
            files.insert(path);
    }
    return files;
}

// "platforms/libqoffscreen.so" for each Qt plug-in among the files.
std::set<std::string> qtPlugins(const std::set<std::string>& files, const std::string& folder)
{
    std::set<std::string> plugins;
    for (const std::string& f : files) {
        const size_t at = f.find(folder);
        if (at != std::string::npos)
            plugins.insert(f.substr(at + folder.size()));
    }
    return plugins;
}

// The C library and what comes with it: the only libraries a bundle takes from the machine.
bool machineOwn(const std::string& path)
{
    const std::string name = fs::path(path).filename().string();
    for (const char* prefix : {"libc.so", "libc-", "libm.so", "libm-", "libdl.so", "libdl-", "libpthread.so",
                               "libpthread-", "librt.so", "librt-", "ld-linux-x86-64.so", "libnss_"}) {
        if (name.starts_with(prefix))
            return true;
    }
    return path.find("/gconv/") != std::string::npos;
}

std::string g_program;

// Starts the program as a plug-in does, has it draw a small frame, shows its About box (closed
// by itself after a moment) and returns the libraries it had mapped by then.
std::set<std::string> drawAndShowAbout(const fs::path& program)
{
    g_program = program.string();
    static const VRPC::MasterConstants constants{"packaged child test", [] { return g_program; }};
    const VRPC::ConnectResult connected = VRPC::connectChild(constants);
    std::shared_ptr<void> disconnect(nullptr, [](void*) { VRPC::disconnectChild(); });
    EXPECT_TRUE(connected.connected()) << connected.message;
    if (!connected.connected())
        return {};

    VRPC::Message described;
    const int32_t ofxHost = 3;
    VRPC::send_message_sync(VRPC::getBroker(), VRPC::M2S_ParamsSetup, 0, &ofxHost, sizeof ofxHost, described,
                            VRPC::paramRequestDeadline());
    EXPECT_EQ(described.type, uint32_t(VRPC::S2M_ParamStr));
    const VRPC::ParamTree description = VRPC::deserialize(
        std::string_view(reinterpret_cast<const char*>(described.data.data()), described.data.size()));
    const std::string values = ChildRender::valuesText(ChildRender::defaultValues(description));

    // Light and dark bands with a soft edge: something for the strokes to trace.
    VRPC::RenderRequestHeader header;
    header.width = 160;
    header.height = 120;
    header.bytesPerChannel = 1;
    std::vector<uint8_t> payload(size_t(VRPC::renderRequestSize(header, values)));
    uint8_t* rows = VRPC::writeRenderRequest(header, values, payload.data());
    const size_t rowsSize = size_t(header.width) * header.height * 4;
    for (size_t i = 0; i < rowsSize; i += 4) {
        const size_t x = (i / 4) % size_t(header.width);
        const uint8_t v = uint8_t(x < 80 ? 230 : x < 100 ? 230 - (x - 80) * 10 : 30);
        rows[i] = 255;
        rows[i + 1] = rows[i + 2] = rows[i + 3] = v;
    }
    const std::vector<uint8_t> source(rows, rows + rowsSize);
    VRPC::Message drawn;
    VRPC::send_message_sync(VRPC::getBroker(), VRPC::M2S_Render, 0, payload.data(), int32_t(payload.size()), drawn,
                            VRPC::renderDeadline(int64_t(payload.size())));
    const VRPC::RenderReplyView reply = VRPC::readRenderReply(drawn, int64_t(rowsSize));
    EXPECT_EQ(reply.error, VRPC::RenderReplyError::None) << "status " << reply.status;
    if (reply.error == VRPC::RenderReplyError::None) {
        EXPECT_FALSE(std::equal(source.begin(), source.end(), reply.rows)) << "the frame came back undrawn";
    }

    VRPC::Message closed;
    VRPC::send_message_sync(VRPC::getBroker(), VRPC::M2S_DoDialog, 0, nullptr, 0, closed, std::chrono::seconds(60));
    EXPECT_EQ(closed.type, uint32_t(VRPC::S2M_Ok)) << "the About box did not come and go";
    return mappedLibraries(VRPC::childPid());
}

class PackagedChild : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string scratch = (fs::temp_directory_path() / "pelqa-packaged-XXXXXX").string();
        dir_ = ::mkdtemp(std::string(scratch).data());
        for (const auto& [name, value] : std::vector<std::pair<const char*, std::string>>{
                 {"PELQA_RPC_DIR", dir_.string()},
                 {"XDG_DATA_HOME", dir_.string()},
                 // The About box closes itself: nobody is there to press its button.
                 {"PELQA_ABOUT_AUTOCLOSE_MS", "1500"},
                 {"PELQA_WORKERS", "2"}})
            env_.push_back(std::make_unique<ScopedEnv>(name, value));
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs each edition's build-tree program, then, with the machine's Qt hidden, its packaged
    // one: every library of the packaged program comes from its bundle or is the C library's,
    // and it loads every Qt plug-in the build-tree program loads, from its bundle.
    void checkEditions()
    {
        // Hidden once, the machine's Qt stays hidden for this process: each case runs alone
        // (ctest starts one process per case).
        static bool hidden = false;
        if (hidden)
            GTEST_SKIP() << "the machine's Qt is hidden already: run this case in a process of its own";
        hidden = true;
        std::vector<std::set<std::string>> buildTreePlugins;
        for (const auto& [bundle, buildTree] : kChildren)
            buildTreePlugins.push_back(qtPlugins(drawAndShowAbout(buildTree), "/qt5/plugins/"));
        std::cout << hideMachineQtAndRuntime() << "\n";

        for (size_t i = 0; i < kChildren.size(); ++i) {
            const fs::path bundle = fs::canonical(kChildren[i].first);
            SCOPED_TRACE(bundle.string());
            const std::set<std::string> mapped = drawAndShowAbout(programOf(bundle));
            ASSERT_FALSE(mapped.empty());
            for (const std::string& file : mapped) {
                if (!file.starts_with(bundle.string() + "/")) {
                    EXPECT_TRUE(machineOwn(file)) << file << " comes from the machine";
                }
            }
            const std::set<std::string> plugins = qtPlugins(mapped, "/Contents/PlugIns/");
            for (const std::string& wanted : buildTreePlugins[i])
                EXPECT_TRUE(plugins.count(wanted)) << "the bundle lacks the Qt plug-in " << wanted;
            for (const char* own : {"libQt5Core.so.5", "libQt5Widgets.so.5", "libQt5Svg.so.5", "libstdc++.so.6"})
                EXPECT_TRUE(mapped.count((bundle / "Contents/Libraries" / own).string())) << own << " not from the bundle";
            EXPECT_TRUE(plugins.count(platform_)) << platform_ << " not loaded";
            std::cout << bundle.filename().string() << ": " << mapped.size() << " libraries mapped, Qt plug-ins:";
            for (const std::string& p : plugins)
                std::cout << " " << p;
            std::cout << "\n";
        }
    }

    std::string platform_;
    fs::path dir_;
    std::vector<std::unique_ptr<ScopedEnv>> env_;
};

} // namespace

// A render node: no display at all, so the child draws offscreen.
TEST_F(PackagedChild, DrawsAndShowsItsAboutBoxOffscreenWithoutTheMachinesQt)
{
    env_.push_back(std::make_unique<ScopedEnv>("DISPLAY", nullptr));
    env_.push_back(std::make_unique<ScopedEnv>("WAYLAND_DISPLAY", nullptr));
    env_.push_back(std::make_unique<ScopedEnv>("QT_QPA_PLATFORM", nullptr));
    platform_ = "platforms/libqoffscreen.so";
    checkEditions();
}

// A workstation: an X server answers (ctest runs this case under xvfb-run).
TEST_F(PackagedChild, ShowsItsAboutBoxOnAnXServerWithoutTheMachinesQt)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X server (DISPLAY is unset)";
    env_.push_back(std::make_unique<ScopedEnv>("QT_QPA_PLATFORM", nullptr));
    platform_ = "platforms/libqxcb.so";
    checkEditions();
}
