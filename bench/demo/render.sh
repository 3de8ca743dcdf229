#!/usr/bin/env bash
# Draws a plan with MapServer (map2img) in the viewer's start-up colours, all thirteen layers on:
# the whole plan, and one region zoomed by its PERIOXES extent.
# Usage: bench/demo/render.sh PLAN_DIR OUT_DIR [REGION_CODE]      (default region 300)
set -euo pipefail
plan=$(cd "${1:?usage: $0 PLAN_DIR OUT_DIR [REGION_CODE]}" && pwd)
out=${2:?usage: $0 PLAN_DIR OUT_DIR [REGION_CODE]}
code=${3:-300}
mkdir -p "$out"

# Whole plan: the extent of the regions with a margin of 5 %.
read -r x1 y1 x2 y2 < <(ogrinfo -so -al "$plan/per.shp" | sed -n 's/^Extent: (\(.*\), \(.*\)) - (\(.*\), \(.*\))/\1 \2 \3 \4/p')
# The region: X1 left, Y1 bottom, X2 right, Y2 top.
read -r rx1 ry1 rx2 ry2 < <(mdb-export -H -d ' ' "$plan/urbixdb.mdb" PERIOXES | awk -v c="$code" '$1 == c { print $2, $3, $4, $5 }')

write_map() {
  cat <<EOM
MAP
  SIZE $1 $2
  EXTENT $3
  UNITS METERS
  IMAGECOLOR 255 255 255
  SHAPEPATH "$plan"
  OUTPUTFORMAT NAME png DRIVER AGG/PNG IMAGEMODE RGB END
  LAYER NAME "akto" DATA "akto" TYPE LINE STATUS ON CLASS STYLE COLOR 128 255 255 END END END
  LAYER NAME "land" DATA "land" TYPE POLYGON STATUS ON CLASS STYLE COLOR 204 202 170 END END END
  LAYER NAME "sea" DATA "sea" TYPE POLYGON STATUS ON CLASS STYLE COLOR 128 255 255 END END END
  LAYER NAME "kx" DATA "kx" TYPE POLYGON STATUS ON CLASS STYLE COLOR 128 128 128 END END END
  LAYER NAME "ot" DATA "ot" TYPE POLYGON STATUS ON CLASS STYLE COLOR 255 255 198 OUTLINECOLOR 0 0 0 WIDTH 0.5 END END END
  LAYER NAME "oikodom" DATA "oikodom" TYPE POLYGON STATUS ON CLASS STYLE COLOR 255 0 0 END END END
  LAYER NAME "odoi" DATA "odoi" TYPE POLYGON STATUS ON CLASS STYLE COLOR 0 0 0 END END END
  LAYER NAME "train" DATA "train" TYPE LINE STATUS ON CLASS STYLE COLOR 0 0 0 END END END
  LAYER NAME "details" DATA "detail" TYPE LINE STATUS ON CLASS STYLE COLOR 0 0 0 WIDTH 0.3 END END END
  LAYER NAME "rigmal" DATA "rigma" TYPE LINE STATUS ON CLASS STYLE COLOR 255 0 0 WIDTH 4 END END END
  LAYER NAME "notes" DATA "notes" TYPE POLYGON STATUS ON CLASS STYLE COLOR 0 0 0 END END END
  LAYER NAME "ottxt" DATA "ottxt" TYPE POINT STATUS ON LABELITEM "otno"
    CLASS LABEL TYPE TRUETYPE FONT "sans" SIZE 7 COLOR 0 255 255 END END END
  LAYER NAME "per" DATA "per" TYPE POLYGON STATUS ON CLASS STYLE OUTLINECOLOR 255 0 0 WIDTH 1 END END END
END
EOM
}

fonts="$out/fonts.txt"
echo "sans $(fc-match -f '%{file}' 'DejaVu Sans')" > "$fonts"
whole=$(awk -v a="$x1" -v b="$y1" -v c="$x2" -v d="$y2" 'BEGIN { mx = (c - a) * 0.05; my = (d - b) * 0.05; printf "%f %f %f %f", a - mx, b - my, c + mx, d + my }')
write_map 1800 1100 "$whole" | sed "s|^  UNITS|  FONTSET \"$fonts\"\n  UNITS|" > "$out/whole.map"
# Block numbers only in the zoomed view: on the whole plan they would cover everything.
sed -i '/NAME "ottxt"/,+1d' "$out/whole.map"
write_map 1400 1100 "$rx1 $ry1 $rx2 $ry2" | sed "s|^  UNITS|  FONTSET \"$fonts\"\n  UNITS|" > "$out/region-$code.map"
map2img -m "$out/whole.map" -o "$out/whole.png"
map2img -m "$out/region-$code.map" -o "$out/region-$code.png"
echo "wrote $out/whole.png and $out/region-$code.png"
