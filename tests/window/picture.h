// A screenshot read back for checking: RGB pixels of a PNG, and counts of the pixels in a
// rectangle that pass a colour test. Rectangles are clipped to the picture.
#pragma once

#include <stb_image.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace convoy::testing {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;

    bool Load(const std::string& path) {
        int n = 0;
        unsigned char* d = stbi_load(path.c_str(), &w, &h, &n, 3);
        if (!d) return false;
        px.assign(d, d + size_t(w) * h * 3);
        stbi_image_free(d);
        return true;
    }
    const unsigned char* at(int x, int y) const { return &px[(size_t(y) * w + x) * 3]; }

    // How many pixels of the rectangle [x0, x1) x [y0, y1) pass(r, g, b).
    template <class F>
    int Count(int x0, int y0, int x1, int y1, F pass) const {
        int hit = 0;
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
                const unsigned char* p = at(x, y);
                if (pass(p[0], p[1], p[2])) ++hit;
            }
        return hit;
    }
    // The share (0..1) of the rectangle's pixels that pass.
    template <class F>
    double Share(int x0, int y0, int x1, int y1, F pass) const {
        int cw = std::min(w, x1) - std::max(0, x0), ch = std::min(h, y1) - std::max(0, y0);
        if (cw <= 0 || ch <= 0) return 0;
        return double(Count(x0, y0, x1, y1, pass)) / (double(cw) * ch);
    }
    // Colours told apart at 5 bits a channel: a blank or flat picture has very few.
    int DistinctColours() const {
        std::set<int> c;
        for (size_t i = 0; i < px.size(); i += 3)
            c.insert((px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | (px[i + 2] >> 3));
        return int(c.size());
    }
};

}  // namespace convoy::testing
