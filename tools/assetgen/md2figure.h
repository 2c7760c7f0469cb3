// The demo's animated figure as an MD2 file: a box-built walker with named animations
// ("stand01".., "run01".."run06", "wave01"..), skinned with the skin texture's colour fields.
#ifndef QUARN_ASSETGEN_MD2FIGURE_H
#define QUARN_ASSETGEN_MD2FIGURE_H

#include <string>
#include <vector>

namespace assetgen
{

struct Md2Animation
{
    std::string name;   // frames are named name01, name02, ...
    int         frames; // at most 99
};

// The animations the figure file holds, in file order.
std::vector<Md2Animation> FigureAnimations();

// The whole file: header, one skin name, texture coordinates, triangles, frames. `skinName`
// is stored as the skin (at most 63 characters); the engine skips it, the game binds the skin.
std::vector<unsigned char> MakeFigureMd2(const std::string& skinName, int skinSize);

} // namespace assetgen

#endif
