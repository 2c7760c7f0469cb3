// Drawing of a dialog on a display: SDL has no widgets, so the dialog and its controls are
// painted into one image of its client area (face colour, etched group frame with its caption,
// sunken list with the selection and a scroll bar, raised push buttons) and shown in the
// dialog's window. Texts are drawn in the stand-in of the template's font (fontface.h, shared
// with GDI); without any installed face the boxes are drawn alone.
#include "dialog_private.h"
#include "fontface.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace qp
{
namespace dlg
{

namespace
{
// Colours are 0xRRGGBB with the top byte zero, the layout of the X8R8G8B8 pixels the finished
// image is handed out in, so they are stored without conversion.
const uint32_t kFace = 0xD4D0C8;
const uint32_t kLight = 0xFFFFFF;
const uint32_t kShadow = 0x808080;
const uint32_t kDark = 0x404040;
const uint32_t kText = 0x000000;
const uint32_t kWindow = 0xFFFFFF;
const uint32_t kHighlight = 0x0A246A;
const uint32_t kHighlightText = 0xFFFFFF;
const uint32_t kInactiveHighlight = 0xC0C0C0;
const uint32_t kScrollTrack = 0xE8E6E0;
// A point is 1/72 inch, so 8 * 96 / 72 = 10.67, rounded up to 11.
const int      kTextPixels = 11; // 8 points at 96 dots per inch
const int      kScrollWidth = 16;

// The template asks for "MS Sans Serif" at 8 points; its stand-in serves every dialog.
font::Font* DialogFont()
{
    // Opened on the first call and kept until the program ends. A null result is kept too, so
    // callers have to test the pointer each time.
    static const std::shared_ptr<font::Font> f =
        font::Font::Open(font::FontSpec{"MS Sans Serif", -kTextPixels, 400, false, true});
    return f.get();
}

// An image addressed in the dialog's client coordinates, stored row by row from the top. Every
// write has to stay inside it: Fill clips its rectangle, Dot tests its point, and Blend tests
// nothing because Text has already limited the range.
class Canvas
{
public:
    // The image starts out in the face colour, so whatever no control paints over is the dialog's
    // background.
    Canvas(int width, int height) : m_w(width), m_h(height), m_pixels((size_t)width * height, kFace)
    {
    }

    // Right and bottom are exclusive, as in RECTs generally: 10 to 12 paints columns 10 and 11,
    // and an empty or inverted rectangle paints nothing.
    void Fill(RECT r, uint32_t colour)
    {
        r = Clip(r);
        for (LONG y = r.top; y < r.bottom; ++y)
            std::fill(&m_pixels[(size_t)y * m_w + r.left], &m_pixels[(size_t)y * m_w + r.right],
                      colour);
    }
    void HLine(int x0, int x1, int y, uint32_t colour) { Fill({x0, y, x1, y + 1}, colour); }
    void VLine(int x, int y0, int y1, uint32_t colour) { Fill({x, y0, x + 1, y1}, colour); }
    // A two-pixel 3D edge: raised (light top-left) or sunken (shadow top-left).
    void Edge(RECT r, bool raised)
    {
        // Only the two-pixel border is painted; the inside keeps its content. The bottom and right
        // lines come after the top and left ones and so own the shared top-right and bottom-left
        // corner pixels.
        uint32_t outerTL = raised ? kLight : kShadow, outerBR = raised ? kDark : kLight;
        uint32_t innerTL = raised ? kFace : kDark, innerBR = raised ? kShadow : kFace;
        HLine(r.left, r.right, r.top, outerTL);
        VLine(r.left, r.top, r.bottom, outerTL);
        HLine(r.left, r.right, r.bottom - 1, outerBR);
        VLine(r.right - 1, r.top, r.bottom, outerBR);
        HLine(r.left + 1, r.right - 1, r.top + 1, innerTL);
        VLine(r.left + 1, r.top + 1, r.bottom - 1, innerTL);
        HLine(r.left + 1, r.right - 1, r.bottom - 2, innerBR);
        VLine(r.right - 2, r.top + 1, r.bottom - 1, innerBR);
    }
    // The small triangle of a scroll button, pointing up or down.
    void Arrow(RECT r, bool up)
    {
        const int cx = (int)(r.left + r.right) / 2, cy = (int)(r.top + r.bottom) / 2;
        for (int row = 0; row < 4; ++row)
        {
            // Row 0 is the one-pixel tip and row 3 the seven-pixel base. For a button from 0 to
            // 16, cy is 8: the up arrow runs from its tip at 6 down to 9, the down arrow from its
            // tip at 9 up to 6.
            const int y = up ? cy - 2 + row : cy + 1 - row;
            HLine(cx - row, cx + row + 1, y, kText);
        }
    }
    void Frame(RECT r, uint32_t colour)
    {
        HLine(r.left, r.right, r.top, colour);
        HLine(r.left, r.right, r.bottom - 1, colour);
        VLine(r.left, r.top, r.bottom, colour);
        VLine(r.right - 1, r.top, r.bottom, colour);
    }
    void DottedFrame(RECT r, uint32_t colour)
    {
        for (LONG x = r.left; x < r.right; x += 2)
        {
            Dot(x, r.top, colour);
            Dot(x, r.bottom - 1, colour);
        }
        for (LONG y = r.top; y < r.bottom; y += 2)
        {
            Dot(r.left, y, colour);
            Dot(r.right - 1, y, colour);
        }
    }
    // Text with its top-left corner at (x, y), clipped to clip; tabs go to 48-pixel stops.
    // Answers the width drawn.
    int Text(const std::string& text, int x, int y, RECT clip, uint32_t colour)
    {
        font::Font* f = DialogFont();
        if (!f)
            return 0;
        // Limiting the clip to the image as well is what lets Blend index the pixels without a
        // test of its own.
        clip = Clip(clip);
        // Glyphs hang from a common baseline, not from y. With y 20 and an ascent of 9 the
        // baseline is 29, and a glyph whose top is 7 starts at row 22.
        const int   baseline = y + f->GetMetrics().ascent;
        int         pen = x;
        font::Glyph g;
        for (unsigned char c : text)
        {
            if (c == '\t')
            {
                // Stops count from the start of the text, not from the image edge. A pen 50 pixels
                // in moves to 96, and one exactly at 48 also moves to 96, so a tab always
                // advances.
                pen = x + ((pen - x) / 48 + 1) * 48;
                continue;
            }
            f->Render(c, g);
            for (int row = 0; row < g.rows; ++row)
            {
                const int py = baseline - g.top + row;
                if (py < clip.top || py >= clip.bottom)
                    continue;
                for (int col = 0; col < g.width; ++col)
                {
                    const int px = pen + g.left + col;
                    if (px < clip.left || px >= clip.right)
                        continue;
                    Blend(px, py, colour, g.coverage[(size_t)row * g.width + col]);
                }
            }
            // The pen advances for clipped glyphs too, so the result is the full advance of the
            // text and not just its visible part.
            pen += g.advance;
        }
        return pen - x;
    }
    int TextWidth(const std::string& text)
    {
        font::Font* f = DialogFont();
        return f ? f->TextWidth(text.data(), text.size()) : 0;
    }
    int LineHeight()
    {
        font::Font* f = DialogFont();
        // Without a font the nominal text size stands in, so the layout computed from the line
        // height still works.
        return f ? f->GetMetrics().height : kTextPixels;
    }

    const std::vector<uint32_t>& Pixels() const { return m_pixels; }

private:
    RECT Clip(RECT r) const
    {
        // Left and top go first because they are the lower bounds for right and bottom, and
        // std::clamp needs its bounds in order. In an image 100 wide, 120 to 90 becomes 100 to
        // 100, which is empty.
        r.left = std::clamp<LONG>(r.left, 0, m_w);
        r.right = std::clamp<LONG>(r.right, r.left, m_w);
        r.top = std::clamp<LONG>(r.top, 0, m_h);
        r.bottom = std::clamp<LONG>(r.bottom, r.top, m_h);
        return r;
    }
    void Dot(LONG x, LONG y, uint32_t colour)
    {
        if (x >= 0 && y >= 0 && x < m_w && y < m_h)
            m_pixels[(size_t)y * m_w + x] = colour;
    }
    void Blend(int x, int y, uint32_t colour, unsigned cover)
    {
        uint32_t& p = m_pixels[(size_t)y * m_w + x];
        p = font::BlendCoverage(p, colour, cover);
    }

    int                   m_w, m_h;
    std::vector<uint32_t> m_pixels;
};

// A control's window and client rectangles in the dialog's client coordinates.
void Rects(HWND dialog, HWND control, RECT& window, RECT& client)
{
    // Window rectangles come in screen coordinates, so both corners are converted to the dialog's
    // client area.
    GetWindowRect(control, &window);
    POINT tl = {window.left, window.top}, br = {window.right, window.bottom};
    ScreenToClient(dialog, &tl);
    ScreenToClient(dialog, &br);
    window = {tl.x, tl.y, br.x, br.y};
    RECT c;
    GetClientRect(control, &c);
    POINT o = {0, 0};
    // A client rectangle always starts at 0, 0, so its place is found by sending that origin
    // through the screen into the dialog; right and bottom then serve as width and height.
    ClientToScreen(control, &o);
    ScreenToClient(dialog, &o);
    client = {o.x, o.y, o.x + c.right, o.y + c.bottom};
}

std::string WindowText(HWND w)
{
    // Text longer than 511 characters is cut, and the zeroed buffer gives an empty string when
    // nothing is written.
    char buf[512] = {};
    GetWindowTextA(w, buf, sizeof(buf));
    return buf;
}

void DrawGroupBox(Canvas& c, RECT r, const std::string& text)
{
    const int line = c.LineHeight();
    // The top line runs through the middle of the caption: with a line height of 13 it lies 6
    // pixels below the top of the control.
    const int top = r.top + line / 2;
    RECT      frame = {r.left, top, r.right, r.bottom};
    // Etched: a shadow line with a light one inside it.
    c.Frame({frame.left, frame.top, frame.right - 1, frame.bottom - 1}, kShadow);
    c.Frame({frame.left + 1, frame.top + 1, frame.right, frame.bottom}, kLight);
    if (!text.empty())
    {
        const int w = c.TextWidth(text);
        // Opens a gap in the frame already drawn, two pixels wider than the caption on either
        // side, so it has to come after both frames and before the text.
        c.Fill({r.left + 6, r.top, r.left + 10 + w, r.top + line}, kFace);
        c.Text(text, r.left + 8, r.top, r, kText);
    }
}

void DrawListBox(Canvas& c, HWND dialog, HWND list, RECT window, RECT client, bool focused)
{
    const LONG_PTR style = GetWindowLongPtrA(list, GWL_STYLE);
    if (style & WS_BORDER)
        c.Edge(window, false);
    ListState s;
    GetListState(list, s);
    const int  itemHeight = ListItemHeight();
    // Counts whole rows only, and at least one: 100 pixels at 13 per entry give 7.
    const int  visible = std::max(1, (int)(client.bottom - client.top) / itemHeight);
    RECT       items = client;
    const bool scroll = (style & WS_VSCROLL) && (int)s.items.size() > visible;
    if (scroll && client.right - client.left > kScrollWidth)
        items.right -= kScrollWidth;
    c.Fill(client, kWindow);
    // One entry more than fits is drawn to fill a partial last row. With 100 pixels and 13 per
    // entry, the eighth row spans 91 to 104 and its clip ends it at 100.
    for (int i = s.top; i < (int)s.items.size() && i < s.top + visible + 1; ++i)
    {
        const int  y = items.top + (i - s.top) * itemHeight;
        RECT       row = {items.left, (LONG)y, items.right, (LONG)(y + itemHeight)};
        RECT       clip = {items.left, std::max<LONG>(items.top, row.top), items.right,
                           std::min<LONG>(items.bottom, row.bottom)};
        const bool selected = i == s.selection;
        // Without the focus the selection stays visible in grey, with the normal text colour and
        // no dotted frame.
        if (selected)
            c.Fill(clip, focused ? kHighlight : kInactiveHighlight);
        c.Text(s.items[i].text, row.left + 2, row.top + (itemHeight - c.LineHeight()) / 2, clip,
               selected && focused ? kHighlightText : kText);
        if (selected && focused)
            c.DottedFrame(row, 0xFFFFFF);
    }
    if (scroll)
    {
        RECT bar = {items.right, client.top, client.right, client.bottom};
        c.Fill(bar, kScrollTrack);
        RECT up = {bar.left, bar.top, bar.right, bar.top + kScrollWidth};
        RECT down = {bar.left, bar.bottom - kScrollWidth, bar.right, bar.bottom};
        c.Fill(up, kFace);
        c.Edge(up, true);
        c.Fill(down, kFace);
        c.Edge(down, true);
        c.Arrow(up, true);
        c.Arrow(down, false);
        const int track = (int)(down.top - up.bottom);
        const int count = (int)s.items.size();
        // The thumb's share of the track is the visible share of the entries, but at least 8
        // pixels so that it doesn't vanish in a long list. A track of 100 with 5 of 20 entries
        // visible gives 25.
        const int thumb = std::max(8, track * visible / std::max(1, count));
        const int range = std::max(1, count - visible);
        // The first visible entry is scaled to the free part of the track. With a track of 100, a
        // thumb of 25 and a range of 15, top 3 puts the thumb 15 pixels down and top 15 puts it at
        // 75, touching the lower button. Limiting top to the range keeps it from going further.
        const int at = up.bottom + (track - thumb) * std::min(s.top, range) / range;
        RECT      t = {bar.left, (LONG)at, bar.right, (LONG)(at + thumb)};
        c.Fill(t, kFace);
        c.Edge(t, true);
    }
    (void)dialog;
}

void DrawButton(Canvas& c, HWND button, RECT r, bool focused)
{
    ButtonState b;
    GetButtonState(button, b);
    // Button types are numbers in the low style bits, not separate flags, so they are masked out
    // and compared whole.
    const DWORD type = (DWORD)GetWindowLongPtrA(button, GWL_STYLE) & BS_TYPEMASK;
    const bool  isDefault = type == BS_DEFPUSHBUTTON || focused;
    c.Fill(r, kFace);
    RECT inner = r;
    if (isDefault)
    {
        c.Frame(r, kDark);
        // The dark outline takes the outermost pixel, and the edge, text clip and focus frame move
        // in by one.
        inner = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    if (b.pressed)
        c.Frame(inner, kShadow);
    else
        c.Edge(inner, true);
    const std::string text = WindowText(button);
    const int         w = c.TextWidth(text);
    const int         shift = b.pressed ? 1 : 0;
    // Centred between the edges: 100 to 175 with a text of 30 gives 122, or 123 while pressed,
    // when the text moves one pixel right and down.
    const int         x = (int)(r.left + r.right - w) / 2 + shift;
    const int         y = (int)(r.top + r.bottom - c.LineHeight()) / 2 + shift;
    c.Text(text, x, y, inner, kText);
    if (focused)
        c.DottedFrame({inner.left + 3, inner.top + 3, inner.right - 3, inner.bottom - 3}, kText);
}

// Paints background, frame and controls into a fresh canvas and copies it out at the end. On
// false, width, height and pixels are left as they were, so the caller must not use them.
bool Render(HWND dialog, std::vector<uint32_t>& pixels, int& width, int& height)
{
    RECT client;
    if (!GetClientRect(dialog, &client) || client.right <= 0 || client.bottom <= 0)
        return false;
    width = client.right;
    height = client.bottom;
    Canvas         c(width, height);
    const LONG_PTR style = GetWindowLongPtrA(dialog, GWL_STYLE);
    // WS_CAPTION is made of two bits, border and dialog frame, so this holds only when neither is
    // set.
    if ((style & DS_MODALFRAME) && !(style & WS_CAPTION))
        c.Edge(client, true); // a popup dialog carries its frame inside
    const HWND focus = GetFocus();
    // Template order is top of the z-order first, so paint in reverse: what comes first in the
    // template ends up on top (the group box frame over the list it surrounds).
    std::vector<HWND> children;
    for (HWND ch = GetWindow(dialog, GW_CHILD); ch; ch = GetWindow(ch, GW_HWNDNEXT))
        children.push_back(ch);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        HWND ch = *it;
        if (!IsWindowVisible(ch))
            continue;
        RECT window, inner;
        Rects(dialog, ch, window, inner);
        char cls[32] = {};
        GetClassNameA(ch, cls, sizeof(cls));
        const std::string name = cls;
        if (IsListBox(ch))
            DrawListBox(c, dialog, ch, window, inner, ch == focus);
        else if (IsButton(ch))
        {
            // A group box is of the Button class too, and only its type tells it from a push
            // button.
            const DWORD type = (DWORD)GetWindowLongPtrA(ch, GWL_STYLE) & BS_TYPEMASK;
            if (type == BS_GROUPBOX)
                DrawGroupBox(c, window, WindowText(ch));
            else
                DrawButton(c, ch, window, ch == focus);
        }
        else
            c.Text(WindowText(ch), window.left, window.top, window, kText);
    }
    pixels = c.Pixels();
    return true;
}
} // namespace

void Draw(HWND dialog)
{
    if (!HasDisplay())
        return;
    std::vector<uint32_t> pixels;
    int                   w, h;
    // Rows follow each other without padding at four bytes a pixel, so a width of 320 gives a
    // pitch of 1280. The sizes are set only when Render succeeds.
    if (Render(dialog, pixels, w, h))
        PresentToWindow(dialog, pixels.data(), w, h, w * 4);
}

bool RenderDialog(HWND dialog, std::vector<uint32_t>& pixels, int& width, int& height)
{
    // Unlike Draw, this doesn't ask for a display, so the picture can also be had headless.
    return Render(dialog, pixels, width, height);
}

} // namespace dlg
} // namespace qp
