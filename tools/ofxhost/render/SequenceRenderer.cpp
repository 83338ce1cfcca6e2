#include "tools/ofxhost/render/SequenceRenderer.h"

#include "tools/commandline/ExitStatus.h"
#include "tools/ofxhost/ImageFiles.h"
#include "tools/picturefiles/UnfinishedFiles.h"

#include <QSize>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Pelqa::OfxTestHost {

int renderFrames(Instance& instance, const RenderOptions& options, std::ostream& progress)
{
    const int count = options.last - options.first + 1;
    const bool sequence = count > 1;
    int threads = options.threads;
    if (threads == 0)
        threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    threads = std::min(threads, count);

    using namespace ToolCommandLine;
    const auto outputPath = [&](int frame) {
        return sequence || isPattern(options.output) ? framePath(options.output, frame) : options.output;
    };
    // One source shared by every frame unless the input names a file per frame. Every frame's
    // picture and output name are checked (the output's folder made) before the first frame is
    // drawn: a frame missing at the end must not leave the sequence half written.
    std::unique_ptr<Image> shared;
    try {
        if (!isPattern(options.input))
            shared = std::make_unique<Image>(readImage(options.input, options.depth, options.components));
        for (int frame = options.first; frame <= options.last; ++frame) {
            const QSize size = shared
                ? QSize(shared->width(), shared->height())
                : PictureFiles::checkPicture(framePath(options.input, frame), kLargestFramePixels);
            PictureFiles::prepareOutput(outputPath(frame), size);
        }
    } catch (const std::exception& e) {
        progress << "ofx-render: " << e.what() << "\n";
        return kRefused;
    }

    std::atomic<int> next{0};
    // The status of the first failure: a plug-in's, or one of the pictures read or written.
    std::atomic<int> failure{kDone};
    const auto fail = [&](int status) {
        int expected = kDone;
        failure.compare_exchange_strong(expected, status);
    };
    const auto failed = [&] { return failure.load() != kDone; };
    std::mutex printMutex;
    int done = 0;
    const auto started = std::chrono::steady_clock::now();

    const auto report = [&](const std::string& line) {
        std::lock_guard lock(printMutex);
        progress << line << std::flush;
    };

    const auto worker = [&] {
        for (int i = next++; i < count && !failed(); i = next++) {
            const int frame = options.first + i;
            const auto t0 = std::chrono::steady_clock::now();
            try {
                std::unique_ptr<Image> own;
                if (!shared) {
                    try {
                        own = std::make_unique<Image>(
                            readImage(framePath(options.input, frame), options.depth, options.components));
                    } catch (const std::exception& e) {
                        report("ofx-render: " + std::string(e.what()) + "\n");
                        fail(kRefused);
                        return;
                    }
                }
                const Image& source = shared ? *shared : *own;
                Image output(source.width(), source.height(), options.depth, options.components);
                RenderSettings settings;
                settings.time = frame;
                settings.sequential = sequence;
                const auto t1 = std::chrono::steady_clock::now();
                const OfxStatus status = instance.render(source, output, settings);
                const auto t2 = std::chrono::steady_clock::now();
                if (status != kOfxStatOK) {
                    report("ofx-render: frame " + std::to_string(frame) + " failed with status " +
                           std::to_string(status) + "\n");
                    fail(kFailed);
                    return;
                }
                const std::string path = outputPath(frame);
                std::string error;
                if (!writeImage(output, path, error)) {
                    report("ofx-render: " + error + "\n");
                    fail(kRefused);
                    return;
                }
                const auto ms = [](auto from, auto to) {
                    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
                };
                const auto t3 = std::chrono::steady_clock::now();
                std::lock_guard lock(printMutex);
                ++done;
                progress << "[" << done << "/" << count << "] frame " << frame << " -> " << path
                         << " (prepare " << ms(t0, t1) << " ms, render " << ms(t1, t2) << " ms, write "
                         << ms(t2, t3) << " ms)\n"
                         << std::flush;
            } catch (const std::exception& e) {
                report("ofx-render: frame " + std::to_string(frame) + ": " + e.what() + "\n");
                fail(kFailed);
                return;
            }
        }
    };

    // A plug-in that never returns must not hold a script or a build forever: past the limit the
    // whole process ends, and with it the plug-in's helper processes' reason to live.
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    bool finished = false;
    std::thread watchdog;
    if (options.timeoutSeconds > 0)
        watchdog = std::thread([&] {
            std::unique_lock lock(doneMutex);
            if (!doneChanged.wait_for(lock, std::chrono::seconds(options.timeoutSeconds),
                                      [&] { return finished; })) {
                // Frames still being written are removed, not left half written; the lock keeps
                // a writer whose file the removal took from saying so as the tool ends.
                std::lock_guard printLock(printMutex);
                progress << "ofx-render: rendering took longer than " << options.timeoutSeconds
                         << " s; giving up\n"
                         << std::flush;
                PictureFiles::removeUnfinishedFiles();
                std::_Exit(kTimedOut);
            }
        });

    if (sequence)
        instance.beginSequence(options.first, options.last);
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool)
        t.join();
    if (sequence)
        instance.endSequence(options.first, options.last);
    if (watchdog.joinable()) {
        {
            std::lock_guard lock(doneMutex);
            finished = true;
        }
        doneChanged.notify_all();
        watchdog.join();
    }

    if (!failed() && sequence) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        progress << count << " frames in " << seconds << " s (" << count / seconds << " frames/s, " << threads
                 << " in flight)\n";
    }
    return failure.load();
}

} // namespace Pelqa::OfxTestHost
