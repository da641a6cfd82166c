// The window host's costs on a running X server (DISPLAY must name one, e.g. an Xvfb):
// presenting a full frame of the installer's size, a post from a worker reaching the window,
// and a window made, shown and painted for the first time.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/Canvas.h"
#include "platform/WindowHost.h"

using namespace platform;

namespace {

constexpr int kWidth = 650;
constexpr int kHeight = 360;

class CBenchSink : public IWindowHostSink {
public:
    bool OnHostMessage(const HostMessage& msg, intptr_t& lResult) override {
        (void)lResult;
        if (msg.nMessage == kMsgPaint) {
            if (pBitmap) msg.pHost->Present(*pBitmap, msg.rc);
            ++nPaints;
            return true;
        }
        if (msg.nMessage >= kMsgApp) {
            ++nPosts;
            return true;
        }
        return false;
    }
    std::unique_ptr<CBitmap> pBitmap = CBitmap::Create(kWidth, kHeight);
    int nPaints = 0;
    int nPosts = 0;
};

std::unique_ptr<IWindowHost> MakeWindow(CBenchSink& sink) {
    HostWindowParams params;
    params.rc = RECT{50, 50, 50 + kWidth, 50 + kHeight};
    params.bVisible = true;
    return CreateWindowHost(sink, params);
}

void RunUntil(CBenchSink& sink, int& nCounter, int nTarget) {
    (void)sink;
    IMessageLoop& loop = GetMessageLoop();
    while (nCounter < nTarget) {
        HostMessage msg;
        if (!loop.GetNextMessage(msg)) break;
        loop.DispatchHostMessage(msg);
    }
}

void BM_PresentFullFrame(benchmark::State& state) {
    CBenchSink sink;
    std::unique_ptr<IWindowHost> pHost = MakeWindow(sink);
    if (!pHost) {
        state.SkipWithError("no X display");
        return;
    }
    RunUntil(sink, sink.nPaints, 1);
    for (auto _ : state) {
        pHost->Invalidate(pHost->GetClientArea());
        RunUntil(sink, sink.nPaints, sink.nPaints + 1);
        // The frame counts once the server has taken it.
        pHost->CurrentKeyState();
    }
}
BENCHMARK(BM_PresentFullFrame)->Unit(benchmark::kMicrosecond);

// A worker posting a burst while the window's thread takes them: the cost per message.
void BM_PostsFromWorkerToWindow(benchmark::State& state) {
    CBenchSink sink;
    std::unique_ptr<IWindowHost> pHost = MakeWindow(sink);
    if (!pHost) {
        state.SkipWithError("no X display");
        return;
    }
    RunUntil(sink, sink.nPaints, 1);
    constexpr int kBurst = 1000;
    for (auto _ : state) {
        const int nTarget = sink.nPosts + kBurst;
        std::thread worker([&] {
            for (int i = 0; i < kBurst; ++i) pHost->PostHostMessage(kMsgApp + 1, 0, i);
        });
        RunUntil(sink, sink.nPosts, nTarget);
        worker.join();
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_PostsFromWorkerToWindow)->Unit(benchmark::kMicrosecond);

void BM_WindowToFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        CBenchSink sink;
        std::unique_ptr<IWindowHost> pHost = MakeWindow(sink);
        if (!pHost) {
            state.SkipWithError("no X display");
            return;
        }
        RunUntil(sink, sink.nPaints, 1);
        pHost->Destroy();
    }
}
BENCHMARK(BM_WindowToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
