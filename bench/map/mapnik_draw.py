#!/usr/bin/python3
# mapnik's side of urbix-mapbench: draws a shapefile of blocks at an extent, in the benchmark's
# look (a fill, a 1 px black outline, antialiased, white background), or as the zone map (one
# fill per value of a field). Only the drawing is timed: the median of RUNS draws after one to
# warm up, printed as {"draw_ms": ...}; the last picture is written to OUT.
#   mapnik_draw.py SHP MINX MINY MAXX MAXY W H RUNS OUT [FIELD VALUES_AND_COLOURS_FILE]
import json
import sys
import time

import mapnik


def main():
    shp, minx, miny, maxx, maxy, w, h, runs, out = sys.argv[1:10]
    w, h, runs = int(w), int(h), int(runs)
    m = mapnik.Map(w, h)
    m.background = mapnik.Color('white')
    style = mapnik.Style()
    outline = mapnik.LineSymbolizer()
    outline.stroke = mapnik.Color('black')
    outline.stroke_width = 1.0
    if len(sys.argv) > 11:
        field = sys.argv[10]
        with open(sys.argv[11], encoding='utf-8') as f:
            classes = json.load(f)
        for value, colour in classes:
            rule = mapnik.Rule()
            rule.filter = mapnik.Expression("[%s] = '%s'" % (field, value.replace("'", "\\'")))
            fill = mapnik.PolygonSymbolizer()
            fill.fill = mapnik.Color(colour)
            rule.symbols.append(fill)
            rule.symbols.append(outline)
            style.rules.append(rule)
    else:
        rule = mapnik.Rule()
        fill = mapnik.PolygonSymbolizer()
        fill.fill = mapnik.Color(255, 255, 198)
        rule.symbols.append(fill)
        rule.symbols.append(outline)
        style.rules.append(rule)
    m.append_style('blocks', style)
    layer = mapnik.Layer('blocks')
    layer.datasource = mapnik.Shapefile(file=shp)
    layer.styles.append('blocks')
    m.layers.append(layer)
    m.zoom_to_box(mapnik.Box2d(float(minx), float(miny), float(maxx), float(maxy)))
    times = []
    image = None
    for i in range(runs + 1):
        image = mapnik.Image(w, h)
        t0 = time.perf_counter()
        mapnik.render(m, image)
        t1 = time.perf_counter()
        if i > 0:
            times.append((t1 - t0) * 1000.0)
    image.save(out, 'png')
    times.sort()
    print(json.dumps({'draw_ms': times[len(times) // 2]}))


if __name__ == '__main__':
    main()
