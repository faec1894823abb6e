#pragma once
// Whether an OpenGL renderer string names a rasteriser that runs on the processor rather than
// on a graphics card. Header-only: the engine's tests read it too.

#include <QByteArray>
#include <QByteArrayView>

namespace qv::engine {

inline bool isSoftwareRasteriser(QByteArrayView renderer)
{
    const QByteArray name = renderer.toByteArray().toLower();
    for (const char *known : {"llvmpipe", "softpipe", "software rasterizer", "swiftshader", "gdi generic"})
        if (name.contains(known))
            return true;
    return false;
}

}  // namespace qv::engine
