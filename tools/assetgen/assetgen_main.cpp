// quarn_assetgen: writes the demo's textures (BMP, TGA, PNG, JPEG), the figure's MD2 model and
// skin, and the fountain's particle property file into one directory.
//   quarn_assetgen OUTDIR
#include "imagewrite.h"
#include "md2figure.h"
#include "textures.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

bool WriteBytes(const std::vector<unsigned char>& bytes, const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
    {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// The fountain: twelve lines of comma-separated numbers in the engine's property-file order,
// written as the engine's own writer does on Windows (six decimals, CR LF line ends). A spawn
// adds 0 to 4 times each variation, one draw for all axes of a vector, so the jets fan out in
// the x-y plane from a base velocity that leans to -x: five jets, symmetric about the upright.
bool WriteFountain(const std::string& path)
{
    const float lines[12][4] = {
        {0.0f, 0.0f, 0.0f},         // emitter velocity
        {300.0f},                   // particles per second
        {0.03f, 0.0f, 0.0f},        // position variation
        {-1.3f, 4.4f, 0.0f},        // spawn velocity
        {0.65f, 0.15f, 0.0f},       // velocity variation
        {0.0f, -9.81f, 0.0f},       // force (gravity)
        {0.0f, 0.0f, 0.0f},         // force variation
        {0.16f, 0.05f, 0.02f},      // size start, end, variation
        {1.0f, 0.45f, 0.75f, 1.0f}, // colour start (alpha, red, green, blue)
        {0.0f, 0.10f, 0.30f, 0.9f}, // colour end
        {0.0f, 0.08f, 0.05f, 0.0f}, // colour variation
        {0.9f, 0.1f},               // lifetime, variation (seconds)
    };
    const int counts[12] = {3, 1, 3, 3, 3, 3, 3, 3, 4, 4, 4, 2};
    std::string text;
    char        number[32];
    for (int i = 0; i < 12; ++i)
    {
        for (int j = 0; j < counts[i]; ++j)
        {
            std::snprintf(number, sizeof number, "%s%f", j ? "," : "", double(lines[i][j]));
            text += number;
        }
        text += "\r\n";
    }
    return WriteBytes(std::vector<unsigned char>(text.begin(), text.end()), path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    using namespace assetgen;
    bool ok = true;
    ok = WriteImage(MakeBricks(128), dir + "brick.bmp") && ok;
    ok = WriteImage(MakeTiles(128), dir + "tiles.tga") && ok;
    ok = WriteImage(MakePlaster(128), dir + "plaster.png") && ok;
    ok = WriteImage(MakeWood(128), dir + "wood.jpg") && ok;
    ok = WriteImage(MakeMetal(128), dir + "metal.png") && ok;
    ok = WriteImage(MakeSkin(64), dir + "figure.png") && ok;
    ok = WriteImage(MakeSpark(32), dir + "spark.tga", true) && ok;
    ok = WriteBytes(MakeFigureMd2("figure.png", 64), dir + "figure.md2") && ok;
    ok = WriteFountain(dir + "fountain.txt") && ok;
    if (!ok)
        return 1;
    std::printf("assetgen: textures, figure.md2 and fountain.txt in %s\n", argv[1]);
    return 0;
}
