-- wrk: the terms of random blocks, /api/blocks/ID/terms with ID from 1 to BLOCKS.
-- Environment: BLOCKS (the highest block id), SEED.
local blocks = tonumber(os.getenv("BLOCKS")) or 1
local counter = 0

function setup(thread)
  counter = counter + 1
  thread:set("id", counter)
end

function init(args)
  math.randomseed((tonumber(os.getenv("SEED")) or 1) * 1000 + id)
end

request = function()
  return wrk.format("GET", string.format("/api/blocks/%d/terms", math.random(1, blocks)))
end
