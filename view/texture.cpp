#include "view/texture.h"

#include <algorithm>
#include <cmath>

namespace
{

// The texture's side in device-independent pixels.
constexpr int kTexturePeriod = 131;

} // namespace

int TextureSourceScale(double deviceScale)
{
    // The small margin keeps a scale of 2 computed as 2.0000001 at the 2x source.
    return std::max(1, std::min(3, static_cast<int>(std::ceil(deviceScale - 1e-6))));
}

int TexturePeriod(double deviceScale)
{
    return static_cast<int>(std::lround(kTexturePeriod * deviceScale));
}
