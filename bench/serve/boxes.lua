-- wrk: GetMap of random square boxes of 300 to 1500 m inside the plan, 512 x 512 pixels.
-- Environment: WMS_PATH (e.g. /wms or /mapserv), WMS_LAYERS, EXTENT "l,b,r,t", WMS_EXTRA (more
-- parameters, e.g. "&MAP=/path/plan.map"), SEED.
local path = os.getenv("WMS_PATH") or "/wms"
local layers = os.getenv("WMS_LAYERS") or "ot"
local extra = os.getenv("WMS_EXTRA") or ""
local l, b, r, t = (os.getenv("EXTENT") or "0,0,1000,1000"):match("([^,]+),([^,]+),([^,]+),([^,]+)")
l, b, r, t = tonumber(l), tonumber(b), tonumber(r), tonumber(t)
local counter = 0

function setup(thread)
  counter = counter + 1
  thread:set("id", counter)
end

function init(args)
  math.randomseed((tonumber(os.getenv("SEED")) or 1) * 1000 + id)
end

request = function()
  local size = 300 + math.random() * 1200
  local x = l + math.random() * math.max(1, (r - l) - size)
  local y = b + math.random() * math.max(1, (t - b) - size)
  local q = string.format("%s?SERVICE=WMS&VERSION=1.3.0&REQUEST=GetMap&LAYERS=%s&STYLES=&CRS=EPSG:2100" ..
    "&BBOX=%.2f,%.2f,%.2f,%.2f&WIDTH=512&HEIGHT=512&FORMAT=image/png%s", path, layers, x, y, x + size, y + size, extra)
  return wrk.format("GET", q)
end
