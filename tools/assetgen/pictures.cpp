// Placeholder pictures drawn with cairo: a shape and a colour by kind, an optional short label.
#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>

#include "tools/assetgen/assetgen.h"

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Returns -1 for anything that is not a hex digit, which parseColor turns into an error. Both 'b'
// and 'B' give 11.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Alpha is kept either way. Up to 1 the factor multiplies, so 0.6 turns 0.5 into 0.3. Above 1 the
// excess is the share of the way to white, so 1.55 turns 0.2 into 0.2 + 0.8 * 0.55 = 0.64, and
// from 2 on the result is white.
Rgba shade(const Rgba& c, double f) {  // f < 1 darker, f > 1 towards white
    if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
    double t = std::min(1.0, f - 1);
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

// Weighted brightness from 0 to 1, used to choose between dark and light: pure yellow gives 0.886,
// pure blue 0.114.
double luminance(const Rgba& c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

// What a shape function gets to work with: a context whose origin is the top left of its box, the
// box's size, and the JSON of the picture or layer. Context and JSON are borrowed, so a Canvas
// must not outlive them. A missing key gives the fallback; a value of the wrong kind throws, from
// parseColor for colours and from the JSON library for text and numbers.
struct Canvas {
    cairo_t* cr;
    double w, h;
    const json& d;
    std::string where;

    Rgba color(const char* key, const Rgba& fallback) const {
        return d.contains(key) ? parseColor(d[key], where + "." + key) : fallback;
    }
    std::string text(const char* key) const { return d.contains(key) ? d[key].get<std::string>() : ""; }
    double number(const char* key, double fallback) const {
        return d.contains(key) ? d[key].get<double>() : fallback;
    }
    void set(const Rgba& c) const { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }
    // The outline's width: "outline" pixels when given (0: none), else by the picture's size.
    double line() const {
        // A 280 by 140 picture gets 140 / 28 = 5 pixels, and one under 56 on its smaller side gets
        // 2. A negative "outline" counts as 0. Many shapes also use this width as their margin, so
        // "outline": 0 lets them reach the edge.
        return d.contains("outline") ? std::max(0.0, d["outline"].get<double>()) : std::max(2.0, std::min(w, h) / 28.0);
    }
    void fillAndOutline(const Rgba& fill) const {
        set(fill);
        // cairo_fill clears the path just as the stroke below does, so either way nothing is left
        // over for the next shape to pick up.
        if (line() <= 0) {
            cairo_fill(cr);
            return;
        }
        // The path has to survive the fill, because the stroke follows it. The line is centred on
        // the path, so half of its width lies outside.
        cairo_fill_preserve(cr);
        set(shade(fill, 0.6));
        cairo_set_line_width(cr, line());
        cairo_stroke(cr);
    }
};

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius over half the smaller side is cut to that half, so corners cannot overlap: a 100 by
    // 20 box asked for 15 gets 10.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path cairo would draw a line from the last point to the first arc. The
    // four arcs run clockwise from the top right corner, and cairo adds the straight sides between
    // them.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// The unit circle is made under a scale that is undone before returning. The path keeps its shape,
// while a later stroke is not stretched and has the same width all round. It adds to the current
// path, which ringPath uses to combine two of them.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

// Ten points 36 degrees apart, outer and inner by turns, starting at the top. Unlike roundedRect
// and ellipse, this drops whatever path was there before.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
    cairo_new_path(cr);
    for (int i = 0; i < 10; ++i) {
        double r = (i % 2 == 0) ? outer : inner;
        double a = -kPi / 2 + i * kPi / 5;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// Centred text that fits inside maxWidth x maxHeight around (cx, cy), with a soft outline
// so it reads on any colour.
void drawLabel(const Canvas& c, const std::string& label, double cx, double cy, double maxWidth,
               double maxHeight, const Rgba& color) {
    if (label.empty()) return;
    cairo_t* cr = c.cr;
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    // Starts at the allowed height and shrinks by 8 percent a step until the measured text meets
    // both limits. At 6 pixels or less the shrinking stops, and a long text is then drawn even if
    // it is too wide.
    double size = std::max(6.0, maxHeight);
    cairo_text_extents_t ext;
    for (int i = 0; i < 60; ++i) {
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, label.c_str(), &ext);
        if ((ext.width <= maxWidth && ext.height <= maxHeight) || size <= 6) break;
        size *= 0.92;
    }
    // The bearings are the distance from the pen position to the edge of the ink. Taking them off
    // centres the visible letters, whatever their ascenders and descenders.
    double x = cx - ext.width / 2 - ext.x_bearing;
    double y = cy - ext.height / 2 - ext.y_bearing;
    cairo_move_to(cr, x, y);
    // Made into a path so that the same letters can be stroked and then filled. The fill comes
    // second and covers the inner half of the halo, so the letters keep their full weight.
    cairo_text_path(cr, label.c_str());
    // Light text gets a dark halo and dark text a white one.
    Rgba halo = luminance(color) > 0.5 ? Rgba{0.15, 0.15, 0.15, 0.85} : Rgba{1, 1, 1, 0.85};
    c.set(halo);
    cairo_set_line_width(cr, std::max(1.5, size / 8));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    c.set(color);
    cairo_fill(cr);
}

// The label in the middle of the picture, the usual case.
void centreLabel(const Canvas& c, const Rgba& background, double heightShare = 0.3) {
    std::string label = c.text("label");
    Rgba fallback = luminance(background) > 0.55 ? Rgba{0.2, 0.2, 0.2, 1} : Rgba{1, 1, 1, 1};
    // The height limit is the smaller of the caller's share and 0.3 of the width: a 200 by 100
    // picture with the default share allows min(30, 60) = 30 pixels.
    drawLabel(c, label, c.w / 2, c.h / 2, c.w * 0.84, std::min(c.h * heightShare, c.w * 0.3),
              c.color("label_color", fallback));
}

// --- symbols for round buttons, drawn in a unit box centred on (0, 0), radius 1 ---------

void symbolArrow(cairo_t* cr, double dir) {  // dir 1 right, -1 left
    // Multiplying each x by dir mirrors the arrow, so "next" and "back" share one set of points.
    cairo_move_to(cr, -0.5 * dir, -0.18);
    cairo_line_to(cr, 0.05 * dir, -0.18);
    cairo_line_to(cr, 0.05 * dir, -0.45);
    cairo_line_to(cr, 0.55 * dir, 0);
    cairo_line_to(cr, 0.05 * dir, 0.45);
    cairo_line_to(cr, 0.05 * dir, 0.18);
    cairo_line_to(cr, -0.5 * dir, 0.18);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void symbolCircleArrow(cairo_t* cr, double lw, bool clockwise) {
    cairo_set_line_width(cr, lw);
    if (clockwise)
        cairo_arc(cr, 0, 0, 0.45, -kPi * 0.35, kPi * 1.35);
    else
        cairo_arc_negative(cr, 0, 0, 0.45, kPi * 1.35, -kPi * 0.35);
    cairo_stroke(cr);
    double a = clockwise ? -kPi * 0.35 : kPi * 1.35;
    double x = 0.45 * std::cos(a), y = 0.45 * std::sin(a);
    double s = clockwise ? 1 : -1;
    cairo_move_to(cr, x - 0.22 * s, y - 0.2);
    cairo_line_to(cr, x + 0.2 * s, y + 0.02);
    cairo_line_to(cr, x - 0.12 * s, y + 0.24);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Stays at or left of x = 0, which leaves the right half free for the waves or the cross that
// drawSymbol adds.
void symbolSpeaker(cairo_t* cr) {
    cairo_move_to(cr, -0.55, -0.18);
    cairo_line_to(cr, -0.3, -0.18);
    cairo_line_to(cr, 0.0, -0.45);
    cairo_line_to(cr, 0.0, 0.45);
    cairo_line_to(cr, -0.3, 0.18);
    cairo_line_to(cr, -0.55, 0.18);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Expects the scale set up by shapeButton, so line widths here are shares of the symbol's unit and
// not pixels. An unknown name returns false instead of throwing, and the caller makes the error
// with its own place. An empty name is valid and draws nothing.
bool drawSymbol(cairo_t* cr, const std::string& symbol, const Rgba& ink) {
    cairo_set_source_rgba(cr, ink.r, ink.g, ink.b, ink.a);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const double lw = 0.14;
    if (symbol == "play") {
        cairo_move_to(cr, -0.3, -0.5);
        cairo_line_to(cr, 0.55, 0);
        cairo_line_to(cr, -0.3, 0.5);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (symbol == "next") {
        symbolArrow(cr, 1);
    } else if (symbol == "back") {
        symbolArrow(cr, -1);
    } else if (symbol == "right" || symbol == "left") {
        // One set of points serves both directions, with s turning x round.
        double s = symbol == "right" ? 1 : -1;
        cairo_set_line_width(cr, lw * 1.4);
        cairo_move_to(cr, -0.2 * s, -0.45);
        cairo_line_to(cr, 0.25 * s, 0);
        cairo_line_to(cr, -0.2 * s, 0.45);
        cairo_stroke(cr);
    } else if (symbol == "home") {
        cairo_move_to(cr, 0, -0.6);
        cairo_line_to(cr, 0.6, -0.05);
        cairo_line_to(cr, 0.4, -0.05);
        cairo_line_to(cr, 0.4, 0.5);
        cairo_line_to(cr, 0.12, 0.5);
        cairo_line_to(cr, 0.12, 0.15);
        cairo_line_to(cr, -0.12, 0.15);
        cairo_line_to(cr, -0.12, 0.5);
        cairo_line_to(cr, -0.4, 0.5);
        cairo_line_to(cr, -0.4, -0.05);
        cairo_line_to(cr, -0.6, -0.05);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (symbol == "menu") {
        cairo_set_line_width(cr, lw * 1.2);
        for (double y : {-0.3, 0.0, 0.3}) {
            cairo_move_to(cr, -0.45, y);
            cairo_line_to(cr, 0.45, y);
        }
        cairo_stroke(cr);
    } else if (symbol == "close") {
        cairo_set_line_width(cr, lw * 1.3);
        cairo_move_to(cr, -0.38, -0.38);
        cairo_line_to(cr, 0.38, 0.38);
        cairo_move_to(cr, 0.38, -0.38);
        cairo_line_to(cr, -0.38, 0.38);
        cairo_stroke(cr);
    } else if (symbol == "refresh") {
        symbolCircleArrow(cr, lw * 1.1, true);
    } else if (symbol == "again") {
        // A covered dish, as on the food choice's counter: not the refresh button's arrow.
        cairo_arc(cr, 0, 0.22, 0.5, kPi, 2 * kPi);
        // Closing the upper half circle gives the cover its flat lower edge at y 0.22. The tray
        // starts at 0.24 and so leaves a thin gap, and the knob overlaps the top of the cover.
        cairo_close_path(cr);
        cairo_fill(cr);
        roundedRect(cr, -0.62, 0.24, 1.24, 0.14, 0.07);
        cairo_fill(cr);
        cairo_arc(cr, 0, -0.34, 0.1, 0, 2 * kPi);
        cairo_fill(cr);
    } else if (symbol == "sound_on") {
        symbolSpeaker(cr);
        cairo_set_line_width(cr, lw * 0.8);
        cairo_arc(cr, 0.05, 0, 0.25, -kPi / 4, kPi / 4);
        cairo_stroke(cr);
        cairo_arc(cr, 0.05, 0, 0.45, -kPi / 4, kPi / 4);
        cairo_stroke(cr);
    } else if (symbol == "sound_off") {
        symbolSpeaker(cr);
        cairo_set_line_width(cr, lw * 0.8);
        cairo_move_to(cr, 0.15, -0.2);
        cairo_line_to(cr, 0.55, 0.2);
        cairo_move_to(cr, 0.55, -0.2);
        cairo_line_to(cr, 0.15, 0.2);
        cairo_stroke(cr);
    } else if (symbol == "photo") {
        roundedRect(cr, -0.55, -0.3, 1.1, 0.75, 0.12);
        cairo_rectangle(cr, -0.2, -0.45, 0.4, 0.2);
        cairo_fill(cr);
        // CLEAR removes whatever is under the lens, the button's own colour included, so the ring
        // round the lens ends up transparent. OVER has to be back before the inner disc, which
        // would otherwise be cut out as well.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_arc(cr, 0, 0.08, 0.24, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_arc(cr, 0, 0.08, 0.14, 0, 2 * kPi);
        cairo_fill(cr);
    } else if (symbol == "star") {
        starPath(cr, 0, 0.03, 0.55, 0.23);
        cairo_fill(cr);
    } else if (symbol == "check") {
        cairo_set_line_width(cr, lw * 1.5);
        cairo_move_to(cr, -0.45, 0.0);
        cairo_line_to(cr, -0.12, 0.33);
        cairo_line_to(cr, 0.48, -0.33);
        cairo_stroke(cr);
    } else if (symbol == "up" || symbol == "down") {
        double s = symbol == "down" ? 1 : -1;
        cairo_set_line_width(cr, lw * 1.4);
        cairo_move_to(cr, -0.45, -0.2 * s);
        cairo_line_to(cr, 0, 0.25 * s);
        cairo_line_to(cr, 0.45, -0.2 * s);
        cairo_stroke(cr);
    } else if (symbol == "turn_left" || symbol == "turn_right") {
        // Half a turn over the top, the head pointing down at the end: the way the item turns.
        double s = symbol == "turn_right" ? 1 : -1;
        cairo_set_line_width(cr, lw * 1.3);
        if (s > 0)
            cairo_arc(cr, 0, 0.15, 0.42, kPi, 2 * kPi);
        else
            cairo_arc_negative(cr, 0, 0.15, 0.42, 0, -kPi);
        cairo_stroke(cr);
        // The head's x follows s to the end of the half turn: 0.42 on the right, -0.42 on the
        // left.
        cairo_move_to(cr, 0.42 * s - 0.22, 0.08);
        cairo_line_to(cr, 0.42 * s + 0.22, 0.08);
        cairo_line_to(cr, 0.42 * s, 0.5);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (symbol.empty()) {
    } else {
        return false;
    }
    return true;
}

// --- shapes ------------------------------------------------------------------------------

using ShapeFn = std::function<void(const Canvas&)>;

void shapeFill(const Canvas& c) {
    Rgba fill = c.color("color", {1, 0.8, 0.6, 1});
    c.set(fill);
    // cairo_paint covers everything inside the clip: the whole picture, or just the layer's own
    // box.
    cairo_paint(c.cr);
    centreLabel(c, fill);
}

// Leaves the surface as cairo creates it, fully transparent. A picture of this shape still yields
// a file of its size.
void shapeTransparent(const Canvas&) {}

void shapeBackground(const Canvas& c) {
    cairo_t* cr = c.cr;
    Rgba top = c.color("color", {0.99, 0.93, 0.8, 1});
    Rgba bottom = c.color("color2", {0.85, 0.65, 0.45, 1});
    // With a height of 640 and the default 0.35 the edge lies at 640 * 0.65 = 416.
    double split = c.h * (1 - c.number("split", 0.35));  // the lower share is the floor or table
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, split);
    // These stops take no alpha, so an alpha given in "color" has no effect on the upper part.
    cairo_pattern_add_color_stop_rgb(sky, 0, top.r, top.g, top.b);
    Rgba t2 = shade(top, 0.92);
    cairo_pattern_add_color_stop_rgb(sky, 1, t2.r, t2.g, t2.b);
    cairo_set_source(cr, sky);
    cairo_rectangle(cr, 0, 0, c.w, split);
    cairo_fill(cr);
    // The context holds its own reference while the pattern is its source, so only ours has to be
    // given up here.
    cairo_pattern_destroy(sky);
    c.set(bottom);
    cairo_rectangle(cr, 0, split, c.w, c.h - split);
    cairo_fill(cr);
    c.set(shade(bottom, 0.75));
    cairo_rectangle(cr, 0, split, c.w, std::max(4.0, c.h / 90));
    cairo_fill(cr);
    std::string pattern = c.text("pattern");
    // Patterns cover only the part above the split. An unknown name draws nothing and is no error,
    // unlike an unknown symbol on a button.
    if (pattern == "tiles") {
        c.set(Rgba{1, 1, 1, 0.25});
        cairo_set_line_width(cr, 2);
        // Lines lie at 48, 144, 240 and so on, so the picture starts with half a tile.
        for (double x = 48; x < c.w; x += 96) {
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x, split);
        }
        for (double y = 48; y < split; y += 96) {
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, c.w, y);
        }
        cairo_stroke(cr);
    } else if (pattern == "dots") {
        c.set(Rgba{1, 1, 1, 0.35});
        // Every other row is shifted by half a step: y 40 gives 40 / 80 cut to 0 and starts at x
        // 40, y 120 gives 1 and starts at x 80.
        for (double y = 40; y < split; y += 80)
            for (double x = (static_cast<int>(y / 80) % 2 ? 80 : 40); x < c.w; x += 80) {
                cairo_arc(cr, x, y, 6, 0, 2 * kPi);
                cairo_fill(cr);
            }
    } else if (pattern == "stripes") {
        c.set(Rgba{1, 1, 1, 0.2});
        for (double x = 0; x < c.w; x += 64) {
            cairo_rectangle(cr, x, 0, 32, split);
        }
        cairo_fill(cr);
    }
    std::string label = c.text("label");
    Rgba ink = c.color("label_color", shade(top, 0.45));
    // Replaces any alpha given in "label_color", so the label stays faint over the background.
    ink.a = 0.6;
    drawLabel(c, label, c.w / 2, split / 6, c.w * 0.8, c.h * 0.035, ink);
}

void shapeRect(const Canvas& c) {
    double m = c.line();
    Rgba fill = c.color("color", {0.9, 0.9, 0.9, 1});
    // The path is set in by a full line width while the outline reaches only half of that
    // outwards, so the picture's border does not cut it. "radius" is in pixels, and roundedRect
    // limits one that is too large.
    roundedRect(c.cr, m, m, c.w - 2 * m, c.h - 2 * m, c.number("radius", std::min(c.w, c.h) * 0.15));
    c.fillAndOutline(fill);
    centreLabel(c, fill);
}

void shapeBox(const Canvas& c) {
    cairo_t* cr = c.cr;
    double m = c.line();
    Rgba fill = c.color("color", {0.85, 0.3, 0.3, 1});
    Rgba inner = c.color("color2", shade(fill, 1.55));
    roundedRect(cr, m, m, c.w - 2 * m, c.h - 2 * m, std::min(c.w, c.h) * 0.08);
    c.fillAndOutline(fill);
    // Compartments: the inside of the box split into cells.
    int cells = static_cast<int>(std::clamp(c.number("cells", 2), 1.0, 64.0));
    // The wall is three line widths or 8 percent of the smaller side, whichever is more: a 280 by
    // 140 box has a line of 5, and max(15, 11.2) gives 15.
    double in = std::max(m * 3, std::min(c.w, c.h) * 0.08);
    double x0 = in, y0 = in, iw = c.w - 2 * in, ih = c.h - 2 * in;
    if (cells < 1) cells = 1;
    for (int i = 0; i < cells; ++i) {
        double cw = iw / cells;
        // Each cell gives up m / 2 on both sides, so neighbours stand m apart. In the 280 by 140
        // box two cells share 250 pixels, 125 each, and are drawn 120 wide.
        roundedRect(cr, x0 + i * cw + m / 2, y0, cw - m, ih, std::min(cw, ih) * 0.1);
        c.set(inner);
        cairo_fill_preserve(cr);
        c.set(shade(fill, 0.7));
        cairo_set_line_width(cr, m * 0.6);
        cairo_stroke(cr);
    }
    centreLabel(c, inner, 0.22);
}

void shapeRound(const Canvas& c) {
    double m = c.line();
    Rgba fill = c.color("color", {0.95, 0.95, 0.97, 1});
    ellipse(c.cr, c.w / 2, c.h / 2, c.w / 2 - m, c.h / 2 - m);
    c.fillAndOutline(fill);
    if (c.d.value("rim", false)) {  // a plate: the inner well
        // These are radii, so the well takes 68 percent of the picture's width and height.
        ellipse(c.cr, c.w / 2, c.h / 2, c.w * 0.34, c.h * 0.34);
        c.set(shade(fill, 0.9));
        cairo_fill_preserve(c.cr);
        c.set(shade(fill, 0.75));
        cairo_set_line_width(c.cr, m * 0.6);
        cairo_stroke(c.cr);
    }
    centreLabel(c, fill, 0.25);
}

void shapeBottle(const Canvas& c) {
    cairo_t* cr = c.cr;
    double m = c.line();
    Rgba fill = c.color("color", {0.9, 0.2, 0.2, 1});
    Rgba cap = c.color("color2", {0.95, 0.95, 0.95, 1});
    double bodyTop = c.h * 0.3, neckW = c.w * 0.4;
    // Cap, neck (shoulder curve), body.
    roundedRect(cr, (c.w - neckW * 0.8) / 2, m, neckW * 0.8, c.h * 0.14, m * 2);
    // Painted before the neck, which starts at 0.14 of the height and so covers the cap's lower
    // edge.
    c.fillAndOutline(cap);
    cairo_new_path(cr);
    cairo_move_to(cr, (c.w - neckW) / 2, c.h * 0.14);
    cairo_line_to(cr, (c.w + neckW) / 2, c.h * 0.14);
    cairo_curve_to(cr, (c.w + neckW) / 2, bodyTop * 0.9, c.w - m, bodyTop * 0.8, c.w - m, bodyTop + c.w * 0.1);
    cairo_line_to(cr, c.w - m, c.h - m - c.w * 0.1);
    // Both control points sit in the corner itself, which pulls the curve close to it and gives a
    // tight, round foot.
    cairo_curve_to(cr, c.w - m, c.h - m, c.w - m, c.h - m, c.w - m - c.w * 0.1, c.h - m);
    cairo_line_to(cr, m + c.w * 0.1, c.h - m);
    cairo_curve_to(cr, m, c.h - m, m, c.h - m, m, c.h - m - c.w * 0.1);
    cairo_line_to(cr, m, bodyTop + c.w * 0.1);
    cairo_curve_to(cr, m, bodyTop * 0.8, (c.w - neckW) / 2, bodyTop * 0.9, (c.w - neckW) / 2, c.h * 0.14);
    cairo_close_path(cr);
    c.fillAndOutline(fill);
    // A paper label band on the body.
    double by = c.h * 0.5, bh = c.h * 0.22;
    // Starts at 1.5 m, exactly where the bottle's outline ends: the side lies at m and half the
    // line reaches inwards. The band therefore leaves the outline visible.
    cairo_rectangle(cr, m * 1.5, by, c.w - 3 * m, bh);
    c.set(Rgba{1, 1, 1, 0.9});
    cairo_fill(cr);
    std::string label = c.text("label");
    drawLabel(c, label, c.w / 2, by + bh / 2, c.w * 0.8, bh * 0.7, c.color("label_color", shade(fill, 0.6)));
}

// A piping bag: a cone of cloth from a gathered top down to a metal nozzle (`color2`), the tip at
// the picture's lower edge, with a shine down its left side.
void shapeBag(const Canvas& c) {
    cairo_t* cr = c.cr;
    const double m = c.line();
    const Rgba fill = c.color("color", {1, 0.98, 0.94, 1});
    const Rgba nozzle = c.color("color2", {0.75, 0.78, 0.82, 1});
    const double cx = c.w / 2, neck = c.h * 0.78;
    // The body: a rounded top, straight sides narrowing to the nozzle.
    cairo_new_path(cr);
    cairo_move_to(cr, m, c.h * 0.26);
    cairo_curve_to(cr, m, c.h * 0.1, c.w - m, c.h * 0.1, c.w - m, c.h * 0.26);
    cairo_line_to(cr, cx + c.w * 0.13, neck);
    cairo_line_to(cr, cx - c.w * 0.13, neck);
    cairo_close_path(cr);
    c.fillAndOutline(fill);
    // The twist that closes the top.
    roundedRect(cr, cx - c.w * 0.14, m, c.w * 0.28, c.h * 0.12, c.w * 0.06);
    c.fillAndOutline(shade(fill, 0.85));
    // The nozzle.
    cairo_new_path(cr);
    // Begins one line width above the neck and is wider than the cloth there, 0.15 against 0.13 of
    // the width to each side. Drawn after the body, it hides the seam.
    cairo_move_to(cr, cx - c.w * 0.15, neck - m);
    cairo_line_to(cr, cx + c.w * 0.15, neck - m);
    cairo_line_to(cr, cx + c.w * 0.05, c.h - m);
    cairo_line_to(cr, cx - c.w * 0.05, c.h - m);
    cairo_close_path(cr);
    c.fillAndOutline(nozzle);
    // A shine down the left side.
    cairo_new_path(cr);
    cairo_move_to(cr, c.w * 0.22, c.h * 0.3);
    cairo_line_to(cr, cx - c.w * 0.08, neck - c.h * 0.1);
    c.set(Rgba{1, 1, 1, 0.6});
    cairo_set_line_width(cr, std::max(2.0, c.w / 14));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void shapeButton(const Canvas& c) {
    cairo_t* cr = c.cr;
    double m = c.line();
    Rgba fill = c.color("color", {0.2, 0.6, 0.95, 1});
    // The margin of one line width holds both extras: the shadow reaches 0.8 m below the circle,
    // and half of the white ring, 0.75 m, lies outside it.
    double r = std::min(c.w, c.h) / 2 - m;
    // Drop shadow, body, white ring.
    cairo_arc(cr, c.w / 2, c.h / 2 + m * 0.8, r, 0, 2 * kPi);
    c.set(Rgba{0, 0, 0, 0.25});
    cairo_fill(cr);
    cairo_arc(cr, c.w / 2, c.h / 2, r, 0, 2 * kPi);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, c.h / 2 - r, 0, c.h / 2 + r);
    // The top is 30 percent of the way to white and the bottom has 0.8 of the fill's brightness.
    // The stops below take no alpha, so the button's face is opaque.
    Rgba hi = shade(fill, 1.3), lo = shade(fill, 0.8);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    c.set(Rgba{1, 1, 1, 1});
    cairo_set_line_width(cr, m * 1.5);
    cairo_stroke(cr);
    std::string symbol = c.text("symbol");
    cairo_save(cr);
    cairo_translate(cr, c.w / 2, c.h / 2);
    // One symbol unit becomes 0.85 of the radius, so a point at 0.6 lands at 0.51 r, well inside
    // the white ring.
    cairo_scale(cr, r * 0.85, r * 0.85);
    bool known = drawSymbol(cr, symbol, c.color("label_color", {1, 1, 1, 1}));
    cairo_restore(cr);
    if (!known) throw DescriptionError(c.where + ": unknown symbol \"" + symbol + "\"");
    std::string label = c.text("label");
    // Alone, the label is centred and may be 0.6 r high. With a symbol it moves down by 0.62 r and
    // is held to 0.3 r, so both find room in the circle.
    if (!label.empty())
        drawLabel(c, label, c.w / 2, c.h / 2 + (symbol.empty() ? 0 : r * 0.62), r * 1.4,
                  symbol.empty() ? r * 0.6 : r * 0.3, c.color("label_color", {1, 1, 1, 1}));
}

void shapeStar(const Canvas& c) {
    Rgba fill = c.color("color", {1, 0.85, 0.2, 1});
    double r = std::min(c.w, c.h) / 2 - c.line();
    // The lower points reach only 0.81 r below the centre (the cosine of 36 degrees) while the top
    // one reaches r above it. Moving down by 0.06 r evens this out: the star spans -0.94 r to 0.87
    // r.
    starPath(c.cr, c.w / 2, c.h / 2 + r * 0.06, r, r * 0.45);
    c.fillAndOutline(fill);
    centreLabel(c, fill, 0.2);
}

void shapeCloud(const Canvas& c) {
    cairo_t* cr = c.cr;
    Rgba fill = c.color("color", {1, 1, 1, 0.95});
    // Centre x, centre y and size, as shares of the picture. In a 200 by 100 cloud the first puff
    // is centred at (50, 62), with radii 200 * 0.22 * 0.9 = 39.6 and 100 * 0.22 * 1.6 = 35.2.
    const double puffs[][3] = {{0.25, 0.62, 0.22}, {0.45, 0.42, 0.3}, {0.68, 0.5, 0.25}, {0.8, 0.66, 0.18},
                               {0.5, 0.7, 0.22}};
    // The puffs overlap, so they are drawn opaque into a group that is painted once with the
    // fill's alpha. Painted one by one at an alpha of 0.5, two of them would show 0.75 where they
    // cross.
    cairo_push_group(cr);
    for (const auto& p : puffs) {
        ellipse(cr, c.w * p[0], c.h * p[1], c.w * p[2] * 0.9, c.h * p[2] * 1.6);
        c.set(Rgba{fill.r, fill.g, fill.b, 1});
        cairo_fill(cr);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, fill.a);
    centreLabel(c, fill, 0.25);
}

void shapeRing(const Canvas& c) {
    cairo_t* cr = c.cr;
    Rgba fill = c.color("color", {1, 1, 0.6, 1});
    double r = std::min(c.w, c.h) / 2;
    // The glow starts at 0.55 r, is strongest at 0.55 + 0.45 * 0.35 = 0.71 r and has faded out at
    // r. Inside the inner circle the first stop carries on, and as it is fully transparent the
    // middle stays empty.
    cairo_pattern_t* g = cairo_pattern_create_radial(c.w / 2, c.h / 2, r * 0.55, c.w / 2, c.h / 2, r);
    cairo_pattern_add_color_stop_rgba(g, 0, fill.r, fill.g, fill.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.35, fill.r, fill.g, fill.b, fill.a * 0.9);
    cairo_pattern_add_color_stop_rgba(g, 1, fill.r, fill.g, fill.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, c.w / 2, c.h / 2, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void shapeBanner(const Canvas& c) {
    cairo_t* cr = c.cr;
    double m = c.line();
    Rgba fill = c.color("color", {0.95, 0.35, 0.45, 1});
    // Ribbon tails behind the body.
    Rgba tail = shade(fill, 0.75);
    // Side 1 mirrors side 0: one tail runs from m to 0.22 of the width, the other from w - m to
    // 0.78. The body is drawn afterwards from 0.1 to 0.9 and covers the upper part of their inner
    // ends.
    for (int side = 0; side < 2; ++side) {
        double x0 = side ? c.w - m : m, x1 = side ? c.w * 0.78 : c.w * 0.22;
        cairo_move_to(cr, x0, c.h * 0.3);
        cairo_line_to(cr, x1, c.h * 0.3);
        cairo_line_to(cr, x1, c.h * 0.95);
        cairo_line_to(cr, x0, c.h * 0.95);
        // This point lies between the two ends of the tail, so closing the path from here cuts the
        // notch into its outer edge.
        cairo_line_to(cr, (x0 + x1) / 2 + (side ? 1 : -1) * c.w * 0.03, c.h * 0.62);
        cairo_close_path(cr);
        c.fillAndOutline(tail);
    }
    roundedRect(cr, c.w * 0.1, m, c.w * 0.8, c.h * 0.8, c.h * 0.2);
    c.fillAndOutline(fill);
    std::string label = c.text("label");
    drawLabel(c, label, c.w / 2, m + c.h * 0.4, c.w * 0.72, c.h * 0.42, c.color("label_color", {1, 1, 1, 1}));
}

void shapeLabel(const Canvas& c) {
    // The text itself takes "color", and "label_color" has no effect on this shape. Without a
    // label the picture stays empty.
    drawLabel(c, c.text("label"), c.w / 2, c.h / 2, c.w * 0.95, c.h * 0.8, c.color("color", {1, 1, 1, 1}));
}

void shapeArrow(const Canvas& c) {  // points right; layouts turn it
    cairo_t* cr = c.cr;
    Rgba fill = c.color("color", {1, 0.55, 0.1, 1});
    double m = c.line();
    cairo_save(cr);
    cairo_translate(cr, c.w / 2, c.h / 2);
    // The arrow is laid out from -1 to 1 and stretched to the picture. The scale is undone before
    // the outline is drawn, which would otherwise be stretched with it.
    cairo_scale(cr, c.w / 2 - m, c.h / 2 - m);
    cairo_move_to(cr, -1, -0.35);
    cairo_line_to(cr, 0.1, -0.35);
    cairo_line_to(cr, 0.1, -0.9);
    cairo_line_to(cr, 1, 0);
    cairo_line_to(cr, 0.1, 0.9);
    cairo_line_to(cr, 0.1, 0.35);
    cairo_line_to(cr, -1, 0.35);
    cairo_close_path(cr);
    cairo_restore(cr);
    c.fillAndOutline(fill);
}

// The parts of the cook child character on one sheet, cut out by "corlabiandan_renwu.atlas":
// body 0 0 220 250, head 220 0 220 230, arm 440 0 64 150, mouth_smile 0 260 90 44,
// mouth_o 100 256 56 60 (pixels of a 512 x 320 sheet; other sizes scale the layout).
void shapeCookSheet(const Canvas& c) {
    cairo_t* cr = c.cr;
    // All coordinates below are pixels of the 512 by 320 sheet. A 1024 by 640 picture doubles
    // them, line widths included, because the scale is still in force at each stroke.
    cairo_scale(cr, c.w / 512.0, c.h / 320.0);
    // Only the apron, with its pocket and the buttons, follows "color"; the rest of the palette is
    // fixed.
    const Rgba outline{0.25, 0.16, 0.12, 1}, white{1, 1, 1, 1}, skin{1, 0.84, 0.7, 1},
        apron = c.color("color", {1, 0.45, 0.55, 1}), trousers{0.24, 0.35, 0.62, 1}, shoe{0.35, 0.22, 0.15, 1},
        hair{0.45, 0.27, 0.13, 1}, cheek{1, 0.55, 0.6, 0.7}, mouth{0.7, 0.15, 0.2, 1}, tongue{1, 0.5, 0.55, 1};
    // Used instead of fillAndOutline, for one dark line of the same width round every part. The
    // "outline" key therefore has no effect on the sheet.
    auto paint = [&](const Rgba& fill) {
        c.set(fill);
        cairo_fill_preserve(cr);
        c.set(outline);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    };
    // Body: legs and shoes, the chef's jacket, the apron with a pocket, buttons.
    for (double x : {58.0, 120.0}) {
        // The legs start at y 170 and the jacket, drawn after them, reaches down to 190, so their
        // tops are hidden.
        roundedRect(cr, x, 170, 42, 62, 12);
        paint(trousers);
        ellipse(cr, x + 21, 236, 28, 12);
        paint(shoe);
    }
    roundedRect(cr, 22, 18, 176, 172, 46);
    paint(white);
    roundedRect(cr, 56, 78, 108, 116, 18);
    paint(apron);
    roundedRect(cr, 84, 140, 52, 30, 8);
    paint(shade(apron, 1.25));
    for (double y : {40.0, 62.0}) {
        cairo_arc(cr, 110, y, 6, 0, 2 * kPi);
        paint(shade(apron, 0.85));
    }
    // Head: hair, face, eyes with a shine, cheeks, nose; the puffy chef's hat on top.
    ellipse(cr, 330, 150, 86, 72);
    // A larger ellipse behind the face: the hair is the rim that the face leaves free at the top
    // and the sides.
    paint(hair);
    ellipse(cr, 330, 156, 74, 68);
    paint(skin);
    for (double x : {302.0, 358.0}) {
        ellipse(cr, x, 148, 9, 12);
        c.set(outline);
        cairo_fill(cr);
        cairo_arc(cr, x + 3, 143, 3.5, 0, 2 * kPi);
        c.set(white);
        cairo_fill(cr);
    }
    for (double x : {284.0, 376.0}) {
        ellipse(cr, x, 174, 14, 9);
        c.set(cheek);
        cairo_fill(cr);
    }
    ellipse(cr, 330, 166, 6, 5);
    c.set(shade(skin, 0.85));
    cairo_fill(cr);
    // Centre and radius in sheet pixels. The hat's band, drawn after the puffs from y 66 to 100,
    // covers their lower edges.
    const double puffs[][3] = {{285, 58, 30}, {330, 42, 36}, {375, 58, 30}};
    for (const auto& p : puffs) {
        cairo_arc(cr, p[0], p[1], p[2], 0, 2 * kPi);
        paint(white);
    }
    roundedRect(cr, 266, 66, 128, 34, 10);
    paint(white);
    // Arm: a sleeve and a hand.
    roundedRect(cr, 452, 6, 40, 104, 18);
    paint(white);
    // The hand begins at y 104, six pixels above the sleeve's end at 110, so no gap shows between
    // them.
    cairo_arc(cr, 472, 124, 20, 0, 2 * kPi);
    paint(skin);
    // Mouths: a wide smile with a tongue, and a round "oh".
    cairo_move_to(cr, 6, 264);
    cairo_curve_to(cr, 20, 310, 70, 310, 84, 264);
    cairo_close_path(cr);
    paint(mouth);
    ellipse(cr, 45, 290, 16, 8);
    c.set(tongue);
    cairo_fill(cr);
    ellipse(cr, 128, 286, 22, 26);
    paint(mouth);
}

// A hill standing on the picture's lower edge: the upper half of an ellipse.
void shapeHill(const Canvas& c) {
    cairo_t* cr = c.cr;
    Rgba fill = c.color("color", {0.37, 0.72, 0.29, 1});
    const double m = c.line();
    cairo_save(cr);
    // The unit circle's centre sits on the lower edge of the picture. As y points down, the arc
    // from pi to two pi is the upper half, and undoing the scale before the stroke keeps the line
    // even.
    cairo_translate(cr, c.w / 2, c.h);
    cairo_scale(cr, c.w / 2 - m, c.h - m);
    cairo_arc(cr, 0, 0, 1, kPi, 2 * kPi);
    cairo_close_path(cr);
    cairo_restore(cr);
    c.set(fill);
    cairo_fill_preserve(cr);
    c.set(shade(fill, 0.8));
    cairo_set_line_width(cr, m);
    cairo_stroke(cr);
}

// A sun: a disc in a ring of rays.
void shapeSun(const Canvas& c) {
    cairo_t* cr = c.cr;
    Rgba fill = c.color("color", {1, 0.85, 0.3, 1});
    const double cx = c.w / 2, cy = c.h / 2, r = std::min(c.w, c.h) / 2 - c.line();
    // Rays stand 30 degrees apart and each base spans 11.25 degrees to both sides. The middle of a
    // base is 0.62 r * 0.98 = 0.608 r from the centre, just outside the disc's 0.6 r, so the rays
    // do not run under the disc.
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6, da = kPi / 16;
        cairo_move_to(cr, cx + r * 0.62 * std::cos(a - da), cy + r * 0.62 * std::sin(a - da));
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        cairo_line_to(cr, cx + r * 0.62 * std::cos(a + da), cy + r * 0.62 * std::sin(a + da));
        cairo_close_path(cr);
    }
    c.set(shade(fill, 1.15));
    cairo_fill(cr);
    ellipse(cr, cx, cy, r * 0.6, r * 0.6);
    c.set(fill);
    cairo_fill_preserve(cr);
    c.set(shade(fill, 0.85));
    cairo_set_line_width(cr, c.line());
    cairo_stroke(cr);
}

// A start-up picture: sun rays from the middle, a lunch box in front of them, the label below.
void shapeSplash(const Canvas& c) {
    cairo_t* cr = c.cr;
    Rgba back = c.color("color", {1, 0.62, 0.26, 1});
    Rgba box = c.color("color2", {0.91, 0.3, 0.24, 1});
    c.set(back);
    cairo_paint(cr);
    // With the picture's diagonal as their length, the rays have their straight outer ends beyond
    // all four corners.
    const double cx = c.w / 2, cy = c.h * 0.42, reach = std::hypot(c.w, c.h);
    c.set(shade(back, 1.25));
    // Steps by two, so every second of the sixteen sectors of 22.5 degrees gets a ray and the
    // others show the background.
    for (int i = 0; i < 16; i += 2) {
        const double a0 = i * kPi / 8, a1 = (i + 1) * kPi / 8;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + reach * std::cos(a0), cy + reach * std::sin(a0));
        cairo_line_to(cr, cx + reach * std::cos(a1), cy + reach * std::sin(a1));
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    // The box with three compartments, each holding a round "food".
    const double bw = c.w * 0.62, bh = bw * 0.62, bx = cx - bw / 2, by = cy - bh / 2, m = bw / 60;
    // Line widths come from the box's own measure m and not from line(), so "outline" has no
    // effect on this shape.
    auto outline = [&](const Rgba& fill, double width) {
        c.set(fill);
        cairo_fill_preserve(cr);
        c.set(shade(fill, 0.65));
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    };
    roundedRect(cr, bx, by, bw, bh, bh * 0.12);
    outline(box, m * 2);
    const Rgba inner = shade(box, 1.6);
    // The inside is shared evenly by three: a box 360 wide has m = 6 and walls of 18, which leaves
    // (360 - 36) / 3 = 108 for each cell.
    const double in = m * 3, cellW = (bw - 2 * in) / 3;
    const Rgba foods[3] = {{1, 1, 1, 1}, {0.99, 0.8, 0.3, 1}, {0.42, 0.69, 0.3, 1}};
    for (int i = 0; i < 3; ++i) {
        const double x = bx + in + i * cellW;
        roundedRect(cr, x + m, by + in, cellW - 2 * m, bh - 2 * in, cellW * 0.12);
        c.set(inner);
        cairo_fill(cr);
        ellipse(cr, x + cellW / 2, by + bh / 2, cellW * 0.32, cellW * 0.32);
        outline(foods[i], m);
    }
    drawLabel(c, c.text("label"), cx, by + bh + c.h * 0.1, c.w * 0.86, c.h * 0.08,
              c.color("label_color", {1, 1, 1, 1}));
}

// --- food shapes ---------------------------------------------------------------------------

// The picture's ellipse less its middle: `hole` is the hole's share of the width and height.
void ringPath(cairo_t* cr, double w, double h, double m, double hole) {
    cairo_new_path(cr);
    ellipse(cr, w / 2, h / 2, w / 2 - m, h / 2 - m);
    // Halved because ellipse takes radii: a hole of 0.34 in a picture 200 wide has a radius of 34
    // and is 68 wide.
    ellipse(cr, w / 2, h / 2, w * hole / 2, h * hole / 2);
    // Both ellipses run the same way round, so the default winding rule would fill the hole;
    // even-odd leaves it open. The rule stays set on the context, so the caller has to put it back
    // once it has filled.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
}

// A ring of dough with a hole in the middle, a lighter crown on top (`color2`).
void shapeDonut(const Canvas& c) {
    cairo_t* cr = c.cr;
    const double m = c.line();
    const Rgba dough = c.color("color", {0.93, 0.72, 0.42, 1});
    ringPath(cr, c.w, c.h, m, 0.34);
    c.fillAndOutline(dough);
    cairo_save(cr);
    // Together with the scale below this lifts the crown: its centre moves from 0.5 h to 0.92 *
    // 0.5 h - 0.03 h = 0.43 h, which leaves more dough visible underneath.
    cairo_translate(cr, 0, -c.h * 0.03);
    cairo_scale(cr, 1, 0.92);
    ringPath(cr, c.w, c.h, m * 4, 0.42);
    c.set(c.color("color2", shade(dough, 1.18)));
    cairo_fill(cr);
    cairo_restore(cr);
    // The restore brings back the even-odd rule that the first ringPath had set before the save,
    // so it is reset by hand. Layers drawn later over this shape expect the default.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// Icing over a donut: a ring whose outer edge runs down in drips, with a shine.
void shapeGlaze(const Canvas& c) {
    cairo_t* cr = c.cr;
    const double m = c.line();
    const Rgba icing = c.color("color", {1, 0.75, 0.85, 1});
    cairo_new_path(cr);
    const int steps = 180;
    for (int i = 0; i <= steps; ++i) {
        const double a = 2 * kPi * i / steps;
        // The first sine makes seven drips and the second makes them uneven. The radius stays
        // between 0.86 - 0.11 = 0.75 and 0.97 of the half sides. Both have whole numbers of waves
        // in a turn, so the last point meets the first.
        const double r = 0.86 + 0.07 * std::sin(7 * a) + 0.04 * std::sin(3 * a + 1);
        const double x = c.w / 2 + (c.w / 2 - m) * r * std::cos(a), y = c.h / 2 + (c.h / 2 - m) * r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    // The hole takes 40 percent of the width against 34 in the donut, so over a donut of the same
    // size a rim of dough shows round it.
    ellipse(cr, c.w / 2, c.h / 2, c.w * 0.2, c.h * 0.2);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    c.fillAndOutline(icing);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_save(cr);
    cairo_translate(cr, c.w / 2, c.h / 2);
    cairo_scale(cr, c.w * 0.33, c.h * 0.33);
    cairo_new_path(cr);
    // From 198 to 261 degrees, which with y pointing down is the upper left of the ring.
    cairo_arc(cr, 0, 0, 1, kPi * 1.1, kPi * 1.45);
    cairo_restore(cr);
    c.set(Rgba{1, 1, 1, 0.55});
    cairo_set_line_width(cr, std::max(2.0, c.h / 22));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Small pieces strewn over the ring between a fifth and nine tenths of the ellipse, the same
// every time: "cells" pieces (default 24) of the "symbol" kind, "stick" (sprinkles), "dot"
// (berries, drops) or "chunk" (nuts), in `color` and `color2` by turns, "radius" pixels each
// (default a fourteenth of the smaller side).
void shapeScatter(const Canvas& c) {
    cairo_t* cr = c.cr;
    // Zero or a negative number runs no round of the loop and draws nothing.
    const int count = c.d.value("cells", 24);
    // Other names are not refused: whatever is not "stick" or "chunk" comes out as a dot.
    const std::string kind = c.text("symbol").empty() ? "dot" : c.text("symbol");
    const Rgba a = c.color("color", {0.9, 0.3, 0.4, 1}), b = c.color("color2", a);
    const double piece = c.number("radius", std::max(3.0, std::min(c.w, c.h) / 14));
    // Depends on the size and the count alone. Two scatter layers of equal size and count
    // therefore put their pieces in the same places, even with other kinds or colours.
    unsigned seed = 2654435761u ^ static_cast<unsigned>(c.w * 7 + c.h * 13 + count);
    auto next = [&seed] {
        // A linear congruential generator whose unsigned arithmetic wraps round. The low 8 bits,
        // the weakest of such a generator, are dropped, and the other 24 are divided by 2 to the
        // 24th, which gives a value from 0 up to but not including 1.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0;
    };
    for (int i = 0; i < count; ++i) {
        // Each piece has a sector of its own and stays in the first 80 percent of it: with 24
        // pieces a sector is 15 degrees and the piece lies within the first 12. This spreads them
        // evenly without looking regular.
        const double angle = 2 * kPi * (i + next() * 0.8) / count;
        // Puts the piece's centre between 0.42 and 0.84 of the half sides. The order of the next()
        // calls, angle, radius and then turn, is part of the result: swapping or adding one moves
        // the pieces that follow.
        const double r = 0.42 + 0.42 * next();
        const double x = c.w / 2 + c.w / 2 * r * std::cos(angle), y = c.h / 2 + c.h / 2 * r * std::sin(angle);
        const Rgba& fill = i % 2 ? b : a;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, next() * kPi);
        if (kind == "stick") {
            roundedRect(cr, -piece, -piece * 0.28, piece * 2, piece * 0.56, piece * 0.28);
        } else if (kind == "chunk") {
            cairo_move_to(cr, -piece * 0.7, -piece * 0.4);
            cairo_line_to(cr, piece * 0.5, -piece * 0.6);
            cairo_line_to(cr, piece * 0.8, piece * 0.3);
            cairo_line_to(cr, -piece * 0.3, piece * 0.6);
            cairo_close_path(cr);
        } else {
            cairo_arc(cr, 0, 0, piece * 0.6, 0, 2 * kPi);
        }
        c.set(fill);
        // Each piece has a darker edge, a seventh of its size unless "outline" says (0: none).
        const double edge = c.d.contains("outline") ? c.line() : std::max(1.0, piece / 7);
        if (edge <= 0) {
            cairo_fill(cr);
        } else {
            cairo_fill_preserve(cr);
            c.set(shade(fill, 0.7));
            cairo_set_line_width(cr, edge);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    }
}

// The outline of a slice of bread in the box: straight sides and a rounded foot, and a top wider
// than the body, bulging out at both shoulders.
void breadPath(cairo_t* cr, double x, double y, double w, double h) {
    const double r = std::min(w, h) * 0.12, shoulder = y + h * 0.42;
    // Drops any earlier path, so a caller has to fill one slice before it asks for the next.
    cairo_new_path(cr);
    cairo_move_to(cr, x + w * 0.08 + r, y + h);
    cairo_line_to(cr, x + w * 0.92 - r, y + h);
    cairo_curve_to(cr, x + w * 0.92, y + h, x + w * 0.92, y + h, x + w * 0.92, y + h - r);
    cairo_line_to(cr, x + w * 0.92, shoulder);
    // The control points reach out to x + w, beyond the body's side at 0.92 w, and make the bulge.
    // They lie inside the box, so the curve does too. The left shoulder below uses the same points
    // mirrored and in reverse order.
    cairo_curve_to(cr, x + w * 1.0, shoulder - h * 0.06, x + w * 1.0, y + h * 0.04, x + w * 0.78, y + h * 0.02);
    cairo_curve_to(cr, x + w * 0.62, y, x + w * 0.38, y, x + w * 0.22, y + h * 0.02);
    cairo_curve_to(cr, x, y + h * 0.04, x, shoulder - h * 0.06, x + w * 0.08, shoulder);
    cairo_line_to(cr, x + w * 0.08, y + h - r);
    cairo_curve_to(cr, x + w * 0.08, y + h, x + w * 0.08, y + h, x + w * 0.08 + r, y + h);
    cairo_close_path(cr);
}

// A slice of bread: the crust (`color2`) round the crumb (`color`), a shine on the crumb.
void shapeBread(const Canvas& c) {
    cairo_t* cr = c.cr;
    const double m = c.line();
    const Rgba crumb = c.color("color", {0.98, 0.9, 0.72, 1});
    const Rgba crust = c.color("color2", {0.78, 0.5, 0.22, 1});
    breadPath(cr, m, m, c.w - 2 * m, c.h - 2 * m);
    c.fillAndOutline(crust);
    // The crumb is the same outline set in by 9 percent of the smaller side and painted over the
    // filled crust; what it leaves free is the crust's rim.
    const double t = std::min(c.w, c.h) * 0.09;
    breadPath(cr, m + t, m + t, c.w - 2 * (m + t), c.h - 2 * (m + t));
    c.set(crumb);
    cairo_fill(cr);
    ellipse(cr, c.w * 0.36, c.h * 0.32, c.w * 0.15, c.h * 0.08);
    c.set(Rgba{1, 1, 1, 0.3});
    cairo_fill(cr);
}

// One shape of a layered picture, in its own box of the picture.
struct Layer {
    // Borrowed from the picture's JSON, which has to outlive the layer.
    const json& d;
    std::string where;
    // Points to an entry of the table in shapes(), which lasts for the whole run.
    const ShapeFn* fn = nullptr;
    // In pixels of the whole picture. The rotation below is in degrees, and as y points down a
    // positive one turns clockwise.
    double x = 0, y = 0, w = 0, h = 0;
    double rotation = 0;
};

// Built on the first call and not changed afterwards, so pointers to its entries stay valid. A new
// shape needs an entry here, and any new key it reads has to be added to checkKeys.
const std::map<std::string, ShapeFn>& shapes() {
    static const std::map<std::string, ShapeFn> table = {
        {"fill", shapeFill},     {"transparent", shapeTransparent}, {"background", shapeBackground},
        {"rect", shapeRect},     {"box", shapeBox},                 {"round", shapeRound},
        {"bottle", shapeBottle}, {"button", shapeButton},           {"star", shapeStar},
        {"cloud", shapeCloud},   {"ring", shapeRing},               {"banner", shapeBanner},
        {"label", shapeLabel},   {"arrow", shapeArrow},             {"cook_sheet", shapeCookSheet},
        {"splash", shapeSplash}, {"hill", shapeHill},               {"sun", shapeSun},
        {"donut", shapeDonut},   {"glaze", shapeGlaze},             {"scatter", shapeScatter},
        {"bread", shapeBread},   {"bag", shapeBag},
    };
    return table;
}

// A missing "shape" arrives here as an empty name and fails like an unknown one.
const ShapeFn& shapeNamed(const std::string& shape, const std::string& where) {
    auto fn = shapes().find(shape);
    if (fn == shapes().end()) throw DescriptionError(where + ": unknown shape \"" + shape + "\"");
    return fn->second;
}

// The keys a picture may have; a layer has the same but "file", "size" and "layers", and has
// "at" and "rotation" of its own.
void checkKeys(const json& d, bool picture, const std::string& where) {
    // One list for all shapes: a key that a shape does not read, such as "rim" on a star, is
    // accepted and has no effect.
    static const char* kShapeKeys[] = {"shape", "color", "color2", "label",  "label_color", "symbol",
                                       "cells", "split", "pattern", "rim", "radius",      "outline", "note"};
    static const char* kPictureKeys[] = {"file", "size", "layers"};
    // "layers" is not among these, so layers cannot be nested.
    static const char* kLayerKeys[] = {"at", "rotation"};
    if (!d.is_object()) throw DescriptionError(where + ": a picture or layer is an object");
    auto in = [](const std::string& key, const auto& keys) {
        return std::find_if(std::begin(keys), std::end(keys), [&](const char* k) { return key == k; }) !=
               std::end(keys);
    };
    for (auto it = d.begin(); it != d.end(); ++it) {
        const bool known = in(it.key(), kShapeKeys) || (picture ? in(it.key(), kPictureKeys) : in(it.key(), kLayerKeys));
        if (!known) throw DescriptionError(where + ": unknown " + (picture ? "picture" : "layer") + " key \"" + it.key() + "\"");
    }
}

// Reads one layer: a shape drawn into (and clipped to) the box "at" [x, y, width, height] (pixels from the top
// left of the picture, whole picture by default), turned by "rotation" degrees about the box's
// middle.
Layer readLayer(const json& d, const std::string& where, int width, int height) {
    checkKeys(d, false, where);
    Layer layer{d, where};
    layer.w = width;
    layer.h = height;
    layer.fn = &shapeNamed(d.value("shape", ""), where);
    if (d.contains("at")) {
        const json& at = d["at"];
        if (!at.is_array() || at.size() != 4 || !std::all_of(at.begin(), at.end(), [](const json& v) { return v.is_number(); }))
            throw DescriptionError(where + ": \"at\" must be [x, y, width, height]");
        layer.x = at[0].get<double>();
        layer.y = at[1].get<double>();
        layer.w = at[2].get<double>();
        layer.h = at[3].get<double>();
        // Only the size is limited. A layer may lie partly or wholly outside the picture, and what
        // is outside is not seen.
        if (layer.w <= 0 || layer.h <= 0) throw DescriptionError(where + ": a layer's width and height must be positive");
    }
    if (d.contains("rotation")) {
        if (!d["rotation"].is_number()) throw DescriptionError(where + ": \"rotation\" must be a number");
        layer.rotation = d["rotation"].get<double>();
    }
    return layer;
}

void drawLayer(cairo_t* cr, const Layer& layer) {
    cairo_save(cr);
    // cairo applies the latest transform first: the box's middle is moved to the origin, turned
    // there, and then moved to its place in the picture. In another order the box would swing
    // round a corner instead.
    cairo_translate(cr, layer.x + layer.w / 2, layer.y + layer.h / 2);
    cairo_rotate(cr, layer.rotation * kPi / 180.0);
    cairo_translate(cr, -layer.w / 2, -layer.h / 2);
    // Set after the turn, so the clip is the turned box and not an upright one.
    cairo_rectangle(cr, 0, 0, layer.w, layer.h);
    cairo_clip(cr);
    cairo_new_path(cr);
    // The shape sees its box as a picture of its own, so the default outline and all shares of the
    // size follow the layer and not the whole picture.
    Canvas canvas{cr, layer.w, layer.h, layer.d, layer.where};
    (*layer.fn)(canvas);
    // Undoes the transform and the clip, and also any colour, line cap or fill rule the shape has
    // set, so one layer does not affect the next.
    cairo_restore(cr);
}

}  // namespace

Rgba parseColor(const json& value, const std::string& where) {
    if (!value.is_string()) throw DescriptionError(where + ": a colour is a string \"#rrggbb\" or \"#rrggbbaa\"");
    std::string s = value.get<std::string>();
    if (s.size() != 7 && s.size() != 9) throw DescriptionError(where + ": bad colour \"" + s + "\"");
    if (s[0] != '#') throw DescriptionError(where + ": bad colour \"" + s + "\"");
    // Alpha starts as opaque, and only the nine-character form overwrites it.
    int v[4] = {0, 0, 0, 255};
    // Seven characters give rounds 0 to 2, since 3 * 2 + 1 = 7 ends the loop, and nine give 0 to
    // 3. "#ff8000" becomes 255, 128, 0 and keeps the alpha of 255.
    for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
        if (hi < 0 || lo < 0) throw DescriptionError(where + ": bad colour \"" + s + "\"");
        v[i] = hi * 16 + lo;
    }
    return {v[0] / 255.0, v[1] / 255.0, v[2] / 255.0, v[3] / 255.0};
}

// Checks the keys, the size, the shape names and the layers' boxes before any cairo object exists,
// so those errors have nothing to free. Then it draws the base shape with the layers over it and
// turns cairo's pixels into the straight RGBA that encodePng takes. Colours and symbols are
// checked only while drawing.
std::vector<uint8_t> drawPicture(const json& picture, int& width, int& height, const std::string& where) {
    checkKeys(picture, true, where);
    if (!picture.contains("size") || !picture["size"].is_array() || picture["size"].size() != 2)
        throw DescriptionError(where + ": \"size\" must be [width, height]");
    // Numbers in range, checked before they become ints (a huge size is refused, not cut).
    for (const json& side : picture["size"])
        if (side.is_number() && !(side.get<double>() >= 1 && side.get<double>() <= 4096))
            throw DescriptionError(where + ": size out of range 1..4096");
    // Fractions are cut, so 10.7 becomes 10. Text is not caught by the loop above and throws a
    // JSON error here, which makePack turns into a DescriptionError through reportingWhere.
    width = picture["size"][0].get<int>();
    height = picture["size"][1].get<int>();
    if (width < 1 || height < 1 || width > 4096 || height > 4096)
        throw DescriptionError(where + ": size out of range 1..4096");
    const bool layered = picture.contains("layers");
    if (layered && !picture["layers"].is_array()) throw DescriptionError(where + ": \"layers\" must be a list");
    const ShapeFn* fn = nullptr;
    // With layers the base shape is optional; without them a missing one fails in shapeNamed.
    if (!layered || picture.contains("shape")) fn = &shapeNamed(picture.value("shape", ""), where);
    std::vector<Layer> layers;
    if (layered) {
        for (std::size_t i = 0; i < picture["layers"].size(); ++i)
            layers.push_back(readLayer(picture["layers"][i], where + ".layers[" + std::to_string(i) + "]", width, height));
    }

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    // Without hinting, letter shapes and widths are not fitted to the pixel grid, so text shrinks
    // evenly as drawLabel tries smaller sizes.
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
    Canvas canvas{cr, static_cast<double>(width), static_cast<double>(height), picture, where};
    try {
        if (fn) (*fn)(canvas);
        // List order is the stacking order: the last layer lies on top.
        for (const Layer& layer : layers) drawLayer(cr, layer);
    } catch (...) {
        // A shape throws for a bad colour or an unknown symbol. The cairo objects have no
        // destructors, so they are freed by hand on this way out too.
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        throw;
    }
    cairo_destroy(cr);
    // cairo requires a flush before its pixels are read directly, so that all pending drawing has
    // reached them.
    cairo_surface_flush(surface);

    // Premultiplied native-endian ARGB words to straight RGBA bytes.
    std::vector<uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // cairo may pad its rows, so they are found by the stride. The output is packed, with width *
    // 4 bytes a row.
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            uint32_t p = row[x];
            unsigned a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            uint8_t* o = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            // No colour can be won back from an alpha of 0, and the divisions below would divide
            // by zero.
            if (a == 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
            } else {
                // The stored value is colour * alpha / 255, so this turns it round, with a / 2
                // added for rounding. For a = 128 and r = 64 it gives (64 * 255 + 64) / 128 = 128.
                // The limit of 255 keeps the cast from wrapping.
                o[0] = static_cast<uint8_t>(std::min(255u, (r * 255 + a / 2) / a));
                o[1] = static_cast<uint8_t>(std::min(255u, (g * 255 + a / 2) / a));
                o[2] = static_cast<uint8_t>(std::min(255u, (b * 255 + a / 2) / a));
                o[3] = static_cast<uint8_t>(a);
            }
        }
    }
    // Freed only now because data points into the surface's own memory.
    cairo_surface_destroy(surface);
    return rgba;
}

namespace {
// libpng hands over its output in pieces; each is appended to the vector that encodePng
// registered.
void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// There is nothing to flush in memory, but the function is needed: given null, libpng would use
// its default, which treats the pointer to the vector as a FILE.
void pngFlush(png_structp) {}
}  // namespace

// Expects width * height * 4 bytes of straight RGBA, rows from the top without padding, as
// drawPicture returns them.
std::vector<uint8_t> encodePng(const std::vector<uint8_t>& rgba, int width, int height) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        // This call copes with null pointers, so it serves both failures: no write struct at all,
        // or one without its info struct.
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng: out of memory");
    }
    // Made before setjmp, because a jump out of libpng runs no destructors for objects created
    // after that point.
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(rgba.data() + static_cast<std::size_t>(y) * width * 4);
    // libpng reports an error by jumping back to this line, where setjmp then returns non-zero.
    // The structs are freed and the failure goes on as an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng: encoding failed");
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    // zlib's highest level: the smallest files for the most time.
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace assetgen
