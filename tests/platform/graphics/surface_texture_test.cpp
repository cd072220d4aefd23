#include "platform/graphics/surface_texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace convoy {
namespace {

double Luma(const TextureImage& img, int x, int y) {
    const uint8_t* p = &img.rgba[(size_t(y) * size_t(img.size) + size_t(x)) * 4];
    return 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
}

// Mean brightness step between column a and column b, over all rows (and the same for rows).
double Step(const TextureImage& img, int a, int b, bool columns) {
    double sum = 0;
    for (int i = 0; i < img.size; ++i)
        sum += columns ? std::fabs(Luma(img, a, i) - Luma(img, b, i))
                       : std::fabs(Luma(img, i, a) - Luma(img, i, b));
    return sum / img.size;
}

// Every pattern keeps its material's colour on the whole (it averages the neutral grey), shows
// something (it is not flat), repeats without a visible seam (no step across the wrap is greater
// than the greatest inside) and comes out the same every time.
TEST(SurfaceTexture, NeutralOnAverageSeamlessAndRepeatable) {
    const int n = 256;  // the size the window uses
    for (int k = 1; k < kSurfaceTextureCount; ++k) {
        SCOPED_TRACE(EnumNames<SurfaceTexture>::names()[size_t(k)]);
        TextureImage img = MakeSurfaceTexture(SurfaceTexture(k), n);
        ASSERT_EQ(img.size, n);
        ASSERT_EQ(img.rgba.size(), size_t(n) * n * 4);
        double sum = 0, sq = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                double l = Luma(img, x, y);
                sum += l, sq += l * l;
            }
        const double mean = sum / (n * n), spread = std::sqrt(sq / (n * n) - mean * mean);
        EXPECT_NEAR(mean, 127.5, 6);
        EXPECT_GT(spread, 3);
        for (bool columns : {true, false}) {
            double inside = 0;
            for (int i = 0; i + 1 < n; ++i) inside = std::max(inside, Step(img, i, i + 1, columns));
            EXPECT_LE(Step(img, n - 1, 0, columns), inside * 1.1 + 1) << (columns ? "u" : "v");
        }
        EXPECT_EQ(MakeSurfaceTexture(SurfaceTexture(k), n).rgba, img.rgba);
    }
    // No pattern is flat mid grey.
    TextureImage none = MakeSurfaceTexture(SurfaceTexture::None, 8);
    for (size_t i = 0; i < none.rgba.size(); i += 4) EXPECT_NEAR(none.rgba[i], 128, 1);
}

}  // namespace
}  // namespace convoy
