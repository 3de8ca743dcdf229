#!/usr/bin/python3
"""qgis_project.py SHAPEFILE OUT.qgs: a QGIS project with the blocks drawn as urbix-serve draws
layer "ot" (fill 255,255,198, a 1 px black outline), published as WMS layer "ot" in EPSG:2100."""
import os
import sys

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
from qgis.core import (QgsApplication, QgsCoordinateReferenceSystem, QgsFillSymbol, QgsProject,
                       QgsSingleSymbolRenderer, QgsVectorLayer)

app = QgsApplication([], False)
app.initQgis()
project = QgsProject.instance()
project.setCrs(QgsCoordinateReferenceSystem("EPSG:2100"))
layer = QgsVectorLayer(sys.argv[1], "ot", "ogr")
if not layer.isValid():
    sys.exit("cannot read " + sys.argv[1])
symbol = QgsFillSymbol.createSimple({"color": "255,255,198,255", "outline_color": "0,0,0,255",
                                     "outline_width": "1", "outline_width_unit": "Pixel"})
layer.setRenderer(QgsSingleSymbolRenderer(symbol))
project.addMapLayer(layer)
e = layer.extent()
project.writeEntry("WMSServiceCapabilities", "/", True)
project.writeEntry("WMSCrsList", "/", ["EPSG:2100", "EPSG:3857"])
project.writeEntry("WMSExtent", "/", [str(e.xMinimum()), str(e.yMinimum()), str(e.xMaximum()), str(e.yMaximum())])
project.writeEntry("WMSMaxWidth", "/", 4096)
project.writeEntry("WMSMaxHeight", "/", 4096)
if not project.write(sys.argv[2]):
    sys.exit("cannot write " + sys.argv[2])
app.exitQgis()
