#ifndef QUORVEL_VIEW_TEXTURE_H
#define QUORVEL_VIEW_TEXTURE_H

#include <cstddef>

// The stone texture as JPEG bytes, generated at build time from
// resources/stone.jpg (131 x 131) and the same stones drawn at two and three
// times the resolution (stone@2x.jpg, stone@3x.jpg).
extern const unsigned char kTextureJpeg[];
extern const std::size_t kTextureJpegSize;
extern const unsigned char kTextureJpeg2x[];
extern const std::size_t kTextureJpeg2xSize;
extern const unsigned char kTextureJpeg3x[];
extern const std::size_t kTextureJpeg3xSize;

// Which source a display of this many device pixels per device-independent
// pixel takes: the least of at least its resolution (the 2x one at 125% to
// 200%), so that the texture is scaled down, never up; the 3x one beyond.
int TextureSourceScale(double deviceScale);
// The texture's side on such a display, in device pixels: 131 at 100%.
int TexturePeriod(double deviceScale);

#endif
