// What the window pays before its first frame for the world's look: every surface pattern and
// the clouds, made in code at the size the renderer uploads.
#include <benchmark/benchmark.h>

#include "platform/graphics/primitive_mesh.h"
#include "platform/graphics/surface_texture.h"

namespace convoy {
namespace {

void BM_MakeAllSurfaceTextures(benchmark::State& state) {
    const int size = int(state.range(0));
    for (auto _ : state) {
        size_t bytes = 0;
        for (int k = 0; k < kSurfaceTextureCount; ++k)
            bytes += MakeSurfaceTexture(SurfaceTexture(k), size).rgba.size();
        bytes += MakeCloudTexture(size).rgba.size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_MakeAllSurfaceTextures)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace convoy
