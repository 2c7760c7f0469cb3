// Procedural textures of the demo: each pattern is a function of the pixel position and a
// fixed seed, so every build writes the same bytes.
#ifndef QUARN_ASSETGEN_TEXTURES_H
#define QUARN_ASSETGEN_TEXTURES_H

#include "imagewrite.h"

namespace assetgen
{

Image MakeBricks(int size);   // red bricks in pale mortar
Image MakeTiles(int size);    // two-tone floor tiles with dark grout
Image MakePlaster(int size);  // mottled off-white
Image MakeWood(int size);     // brown grain running vertically
Image MakeMetal(int size);    // blue-grey panels with rivets
Image MakeSkin(int size);     // the figure's skin: one colour field per body part
Image MakeSpark(int size);    // soft white disc; alpha falls off towards the rim

// The figure's skin is split into these fields (u from, u to, in eighths of the width; the
// whole height each), which the model generator's texture coordinates point into.
enum SkinField
{
    kSkinHead,
    kSkinTorso,
    kSkinArms,
    kSkinLegs,
    kSkinFieldCount
};

} // namespace assetgen

#endif
