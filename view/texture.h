#ifndef QUORVEL_VIEW_TEXTURE_H
#define QUORVEL_VIEW_TEXTURE_H

#include <cstddef>

// The stone texture as JPEG bytes, generated at build time from resources/stone.jpg.
extern const unsigned char kTextureJpeg[];
extern const std::size_t kTextureJpegSize;

#endif
