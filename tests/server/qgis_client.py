#!/usr/bin/env python3
"""QGIS as a client of urbix-serve, headless: adds the WMS layer from the capabilities, draws it
and identifies the block under a point. Exit 77 (skipped) where python3-qgis is not installed.
usage: qgis_client.py BIN_DIR [SCREENSHOT.png]"""
import atexit
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
# QGIS leaves folders of its own in the temporary folder: give it one that goes with this run.
_own_tmp = tempfile.mkdtemp(prefix="urbix-qgis-client-")
atexit.register(shutil.rmtree, _own_tmp, True)
os.environ["TMPDIR"] = _own_tmp
try:
    from qgis.core import (QgsApplication, QgsMapSettings, QgsMapRendererSequentialJob, QgsPointXY,
                           QgsRaster, QgsRasterLayer, QgsRectangle, QgsCoordinateReferenceSystem)
    from qgis.PyQt.QtCore import QSize
    from qgis.PyQt.QtGui import QColor
except ImportError:
    print("skipped: python3-qgis is not installed")
    sys.exit(77)

from serveprocess import Serve


def main():
    bin_dir = sys.argv[1]
    shot = sys.argv[2] if len(sys.argv) > 2 else None
    app = QgsApplication([], False)
    app.initQgis()
    failures = []
    with Serve(bin_dir, "--workers", "2") as serve:
        uri = ("contextualWMSLegend=0&crs=EPSG:2100&dpiMode=7&featureCount=10&format=image/png"
               "&layers=plan&styles=&url=%s/wms" % serve.base)
        layer = QgsRasterLayer(uri, "plan", "wms")
        if not layer.isValid():
            print("the WMS layer is not valid:", layer.error().summary())
            return 1
        extent = layer.extent()
        print("layer extent", extent.toString(2), "crs", layer.crs().authid())
        if layer.crs().authid() != "EPSG:2100":
            failures.append("crs %s" % layer.crs().authid())

        settings = QgsMapSettings()
        settings.setLayers([layer])
        settings.setDestinationCrs(QgsCoordinateReferenceSystem("EPSG:2100"))
        settings.setOutputSize(QSize(800, 500))
        settings.setExtent(extent)
        settings.setBackgroundColor(QColor(255, 0, 255))
        job = QgsMapRendererSequentialJob(settings)
        job.start()
        job.waitForFinished()
        image = job.renderedImage()
        if shot:
            image.save(shot)
        centre = image.pixelColor(400, 250)
        colours = {image.pixel(x, y) for x in range(0, 800, 20) for y in range(0, 500, 20)}
        print("drawn: %d colours, centre %s" % (len(colours), centre.name()))
        if len(colours) < 3 or centre == QColor(255, 0, 255):
            failures.append("the map was not drawn")

        # Identify at the middle of block 82, as the identify tool does.
        import json
        import urllib.request
        block = json.load(urllib.request.urlopen(serve.base + "/api/blocks/82"))
        l, b, r, t = block["box"]
        point = QgsPointXY((l + r) / 2, (b + t) / 2)
        view = QgsRectangle(point.x() - 200, point.y() - 200, point.x() + 200, point.y() + 200)
        found = {}
        for fmt in (QgsRaster.IdentifyFormatHtml, QgsRaster.IdentifyFormatFeature):
            result = layer.dataProvider().identify(point, fmt, view, 400, 400)
            if not result.isValid():
                failures.append("identify format %d: %s" % (fmt, result.error().summary()))
                continue
            found[fmt] = result.results()
        html = " ".join(str(v) for v in found.get(QgsRaster.IdentifyFormatHtml, {}).values())
        print("identify html:", " ".join(html.split())[:200])
        if "<td>82</td>" not in html:
            failures.append("identify (html) did not name block 82")
        features = []
        for v in found.get(QgsRaster.IdentifyFormatFeature, {}).values():
            for store in (v if isinstance(v, list) else [v]):
                try:
                    for f in store.features():
                        features.append(f)
                except AttributeError:
                    pass
        names = [str(f.attribute("otcn_id")) for f in features if f.fields().indexOf("otcn_id") >= 0]
        print("identify features:", names)
        if "82" not in names:
            failures.append("identify (features) did not name block 82")
    app.exitQgis()
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
