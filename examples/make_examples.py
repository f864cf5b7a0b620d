#!/usr/bin/env python3
"""Writes the example sheets as plain XML source files (examples/src/*.xml).

scripts/make-examples.sh turns them into .xtv sheets with `tavex-cli convert`. The data are made
here with a fixed random seed, so the examples stay the same from run to run.
"""
import math
import os
import random
from datetime import date, datetime, timedelta
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "src")


def h(v):
    """A length in hundredths of the sheet unit, as the file stores it."""
    return str(round(v * 100))


def real(v):
    return f"{v:.6g}".replace("e+0", "E").replace("e+", "E").replace("e-0", "E-").replace("e-", "E-")


def el(name, value, ind):
    return f"{' ' * ind}<{name}>{escape(str(value))}</{name}>\n"


def font(tag, name, size, ind, bold=False, italic=False, color=0, angle=0, ftype=1):
    s = f"{' ' * ind}<{tag}>\n"
    s += el("Name", name, ind + 2) + el("Size", h(size), ind + 2) + el("Angle", angle, ind + 2)
    s += el("Bold", "true" if bold else "false", ind + 2)
    s += el("Italic", "true" if italic else "false", ind + 2)
    s += el("Color", color, ind + 2) + el("Type", ftype, ind + 2)
    return s + f"{' ' * ind}</{tag}>\n"


def rgb(r, g, b):
    return r | (g << 8) | (b << 16)


class Chart:
    def __init__(self, cid, desc, area):
        self.cid, self.desc, self.area, self.items = cid, desc, area, []

    def add(self, kind, iid, body):
        self.items.append((kind, iid, body))

    def xml(self, nr):
        ind = 6
        s = f"    <Chart{nr:03d}>\n"
        s += el("ID", f"${self.cid:02X}", ind) + el("Description", self.desc, ind)
        s += el("Visible", "true", ind)
        s += el("Area", " ".join(h(v) for v in self.area), ind)
        s += el("Background", -1, ind) + el("Border", "false", ind)
        s += el("Count", len(self.items), ind)
        for i, (kind, iid, body) in enumerate(self.items):
            s += f"      <Item{i:03d}>\n"
            s += el("Type", kind, 8) + el("ID", f"${iid:04X}", 8)
            s += body
            s += f"      </Item{i:03d}>\n"
        return s + f"    </Chart{nr:03d}>\n"


def axis(desc, axtype, lo, hi, grid, caption, unit="", scale=0, pos=0, styles=None, datefmt=None,
         precision=0, ticks=5, notation=0):
    s = el("Description", desc, 8) + el("Visible", "true", 8)
    s += el("Min", real(lo), 8) + el("Max", real(hi), 8) + el("Grid", real(grid), 8)
    s += el("Ticks", ticks, 8) + el("Position", pos, 8) + el("ScaleType", scale, 8)
    s += el("AxisType", axtype, 8) + el("Caption", caption, 8) + el("Unit", unit, 8)
    s += el("Precision", precision, 8) + el("Notation", notation, 8)
    if datefmt:
        s += el("DateFormat", datefmt, 8)
    if styles is not None:
        s += el("AxisStyles", styles, 8)
    return s


def data_rows(rows):
    return "".join(el("V", " ".join(r), 10) for r in rows)


def curve(desc, xax, yax, rows, columns, symbol, join, errorbars="0100", color=0, smooth=5,
          symsize=0.25, lstyle=1):
    s = el("Description", desc, 8) + el("Visible", "true", 8)
    s += el("XAxis", f"${xax:04X}", 8) + el("YAxis", f"${yax:04X}", 8)
    s += "        <Data>\n" + data_rows(rows) + "        </Data>\n"
    s += el("Columns", columns, 8)
    s += el("SymbolStyle", symbol, 8) + el("SymbolSize", h(symsize), 8) + el("SymbolColor", color, 8)
    s += el("JoinMode", join, 8) + el("ErrorBars", errorbars, 8) + el("SplineSmooth", smooth, 8)
    s += el("LineStyle", lstyle, 8) + el("LineWidth", h(0.03), 8) + el("EBarWidth", h(0.02), 8)
    s += el("LineColor", color, 8) + el("EBarColor", color, 8)
    return s


def text(desc, subtype, body, pos, size=0.35, curve_id=0, options="0100", align=0, border=False,
         transparent=True, bold=False):
    s = el("Description", desc, 8) + el("Visible", "true", 8)
    s += el("SubType", subtype, 8) + el("Text", body, 8) + el("Curve", f"${curve_id:04X}", 8)
    s += el("Position", f"{h(pos[0])} {h(pos[1])}", 8) + el("Options", options, 8)
    s += font("Font", "Arial", size, 8, bold=bold)
    s += el("Alignment", align, 8) + el("Transparent", "true" if transparent else "false", 8)
    s += el("Border", "true" if border else "false", 8) + el("LineWidth", h(0.02), 8)
    s += el("LineColor", 0, 8) + el("Background", rgb(255, 255, 255), 8)
    return s


def sheet(desc, charts, size=(21, 29.7), margin=(1.5, 1, 1, 1)):
    s = '<?xml version="1.0" encoding="ISO-8859-1"?>\n<Tavex-Data>\n  <Sheet>\n'
    s += el("Description", desc, 4) + el("Unit", 0, 4)
    s += el("Size", f"{h(size[0])} {h(size[1])} 2", 4)
    s += el("Margin", " ".join(h(v) for v in margin), 4)
    s += el("Background", 16777215, 4) + el("ChartColor", -1, 4) + el("DecSeparator", 46, 4)
    s += font("Font", "Arial", 0.4, 4)
    s += el("Count", len(charts), 4)
    for i, c in enumerate(charts):
        s += c.xml(i)
    return s + "  </Sheet>\n</Tavex-Data>\n"


def example_sheet():
    rnd = random.Random(20261215)
    W, H = 18.5, 27.7  # printable area of A4 with the default margins
    ch = H / 3

    # Top: a measured decay with error bars, an exponential best fit, its result text and a legend.
    decay = Chart(0, "Radioactive decay", (0, 2 * ch, W, ch))
    decay.add("Axis", 0x100, axis("Time", 0, 0, 60, 10, "Time \\t\\", "min"))
    decay.add("Axis", 0x101, axis("Count rate", 1, 10, 10000, 10, "Count rate", "1/s", scale=1,
                                      notation=1))
    rows = []
    for t in range(0, 61, 4):
        n = 5000 * math.exp(-t / 12.0)
        y = n * (1 + rnd.gauss(0, 0.04))
        rows.append((real(t), real(y), real(math.sqrt(y) * 2)))
    # Columns: x, y and a symmetric y error (bits 0, 1 and 4).
    decay.add("Curve", 0x200, curve("Sample A", 0x100, 0x101, rows, "0113", 5, 0, errorbars="0102",
                                    color=rgb(0, 0, 160)))
    decay.add("Fit", 0x300, el("Description", "Exponential fit", 8) + el("Visible", "true", 8)
              + el("XAxis", 512, 8) + el("FitAll", "true", 8) + el("FitView", "true", 8)
              + el("FitOrder", 1, 8) + el("XScale", 0, 8) + el("YScale", 1, 8)
              + el("LineStyle", 1, 8) + el("LineWidth", h(0.03), 8) + el("LineColor", rgb(200, 0, 0), 8))
    decay.add("Text", 0x600, text("Fit result", 1, "", (11.5, 6.0), size=0.28, curve_id=0x300,
                                  options="010B", border=True, transparent=False))
    decay.add("Text", 0x601, text("Legend A", 2, "Sample A", (1.0, 1.4), size=0.3, curve_id=0x200,
                                  options="0104"))
    decay.add("Text", 0x602, text("Legend fit", 2, "Fit: N = N_0_ e^-!l!t^", (1.0, 0.7), size=0.3,
                                  curve_id=0x300, options="0104"))
    decay.add("Text", 0x603, text("Title", 0, "*Decay of sample A*", (1.2, 7.2), size=0.45))

    # Middle: a noisy signal joined by a smoothing spline, a formula function, an arrow and a box.
    signal = Chart(1, "Signal", (0, ch, W, ch))
    signal.add("Axis", 0x100, axis("Phase", 0, 0, 360, 60, "Phase !j!", "°", precision=1))
    signal.add("Axis", 0x101, axis("Amplitude", 1, -1.5, 1.5, 0.5, "Amplitude", "V", precision=2))
    rows = []
    for deg in range(0, 361, 15):
        y = math.sin(math.radians(deg)) * 1.1 + rnd.gauss(0, 0.06)
        rows.append((real(deg), real(y)))
    signal.add("Curve", 0x200, curve("Measured signal", 0x100, 0x101, rows, "0103", 3, 2,
                                     color=rgb(0, 120, 0), smooth=3))
    signal.add("Function", 0x500, el("Description", "Model a·sin x", 8) + el("Visible", "true", 8)
               + el("XAxis", "$0100", 8) + el("YAxis", "$0101", 8) + el("WholeRange", "true", 8)
               + el("LineStyle", 2, 8) + el("LineWidth", h(0.03), 8) + el("LineColor", rgb(150, 0, 150), 8)
               + el("AngleUnit", 1, 8) + el("Function", "a*sin(x)", 8) + el("Constant0", "1.1", 8))
    signal.add("Text", 0x600, text("Legend signal", 2, "Measured (spline)", (11.5, 6.6), size=0.3,
                                   curve_id=0x200, options="0104"))
    signal.add("Text", 0x601, text("Legend model", 2, "y = a sin x", (11.5, 6.0), size=0.3,
                                   curve_id=0x500, options="0104"))
    signal.add("Text", 0x602, text("Comment", 3, "Maximum near 90°", (4.6, 1.2), size=0.28))
    signal.add("Text", 0x603, text("Model note", 0, "Model: y = a sin !j!|a = 1.1 V", (12.0, 1.0),
                                   size=0.28, border=True, transparent=False))
    signal.add("Drawing", 0x800, el("Description", "Arrow", 8) + el("Visible", "true", 8)
               + el("SubType", 0, 8) + el("StartPoint", f"{h(4.4)} {h(1.6)}", 8)
               + el("EndPoint", f"{h(3.9)} {h(6.3)}", 8) + el("HeadLength", h(0.3), 8)
               + el("HeadWidth", h(0.15), 8) + el("LineWidth", h(0.03), 8) + el("LineStyle", 1, 8)
               + el("Transparent", "true", 8) + el("Border", "true", 8) + el("LineColor", 0, 8)
               + el("Background", 16777215, 8) + el("HeadStyle", 2, 8))
    signal.add("Drawing", 0x801, el("Description", "Frame", 8) + el("Visible", "true", 8)
               + el("SubType", 1, 8) + el("StartPoint", f"{h(11.2)} {h(5.6)}", 8)
               + el("EndPoint", f"{h(16.2)} {h(7.1)}", 8) + el("LineWidth", h(0.02), 8)
               + el("LineStyle", 3, 8) + el("Transparent", "true", 8) + el("Border", "true", 8)
               + el("LineColor", 8421504, 8) + el("Background", 16777215, 8) + el("HeadStyle", 0, 8))

    # Bottom: a histogram of 400 normally distributed values.
    hist = Chart(2, "Distribution", (0, 0, W, ch))
    hist.add("Axis", 0x100, axis("Value", 0, 0, 10, 1, "Measured value", "mm"))
    hist.add("Axis", 0x101, axis("Count", 1, 0, 60, 10, "Count", precision=1))
    vals = [(real(min(9.99, max(0.0, rnd.gauss(5, 1.4)))),) for _ in range(400)]
    hist.add("Graph", 0x400, el("Description", "Histogram", 8) + el("Visible", "true", 8)
             + el("SubType", 1, 8) + el("XAxis", "$0100", 8) + el("YAxis", "$0101", 8)
             + "        <Data>\n" + data_rows(vals) + "        </Data>\n" + el("Columns", "0101", 8)
             + el("Transparent", "false", 8) + el("Stripes", 20, 8) + el("LineWidth", h(0.02), 8)
             + el("LineColor", 0, 8) + el("Background", rgb(160, 190, 230), 8))
    hist.add("Text", 0x600, text("Note", 0, "n = 400, !m! = 5 mm, !s! = 1.4 mm", (0.4, 6.7), size=0.3))
    return sheet("Example sheet: a measured decay, a signal and a distribution", [hist, signal, decay])


def time_series_sheet():
    rnd = random.Random(7)
    start = date(2026, 3, 1)
    origin = date(1899, 12, 30)
    days = (start - origin).days
    W, H = 18.5, 12
    c = Chart(0, "Temperature", (0, 0, W, H))
    c.add("Axis", 0x100, axis("Date", 0, days, days + 30, 5, "Date", scale=3, styles="024800",
                              datefmt="dd.mm."))
    c.add("Axis", 0x101, axis("Temperature", 1, -5, 20, 5, "Temperature", "°C"))
    rows = []
    for d in range(31):
        when = datetime.combine(start, datetime.min.time()) + timedelta(days=d, hours=12)
        t = 4 + d * 0.3 + 3 * math.sin(d / 3) + rnd.gauss(0, 1.0)
        rows.append((when.strftime("%Y-%m-%d_%H:%M:%S"), real(t)))
    # Columns: x as date-time and y (bits 0, 1 and 6).
    c.add("Curve", 0x200, curve("Noon temperature", 0x100, 0x101, rows, "0142", 3, 1,
                                color=rgb(200, 80, 0), symsize=0.2))
    c.add("Text", 0x600, text("Title", 0, "*Noon temperature*, March 2026", (0.3, 10.3), size=0.4))
    return sheet("Time axis example", [c], size=(21, 14.8), margin=(1.5, 1, 1, 1))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, content in (("Example.xml", example_sheet()), ("TimeSeries.xml", time_series_sheet())):
        with open(os.path.join(OUT, name), "w", encoding="latin-1", errors="xmlcharrefreplace") as f:
            f.write(content)


if __name__ == "__main__":
    main()
