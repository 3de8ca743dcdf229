// The citizens' page: the plan as a WMS layer on a Leaflet map, the region chooser and the block
// search of the viewer, and a block's building terms on a click.
(function () {
  'use strict';
  var map = L.map('map', { zoomControl: true, attributionControl: false });
  var plan = L.tileLayer.wms('wms', {
    layers: 'plan', styles: '', format: 'image/png', version: '1.3.0', transparent: false, tileSize: 256
  }).addTo(map);
  var highlight = null;
  var $ = function (id) { return document.getElementById(id); };

  function getJson(url) {
    return fetch(url).then(function (r) {
      return r.json().then(function (body) {
        if (!r.ok) { throw new Error(body.error || r.statusText); }
        return body;
      });
    });
  }

  function message(text) {
    $('message').textContent = text || '';
    $('message').hidden = !text;
  }

  function showOutline(block) {
    if (highlight) { map.removeLayer(highlight); }
    highlight = L.polygon(block.outline || [], { color: '#ff0000', weight: 3, fillOpacity: 0.35, interactive: false }).addTo(map);
  }

  function showTerms(block, terms) {
    $('hint').hidden = true;
    $('title').textContent = 'ΟΤ ' + block.number + ' – ' + block.region.name;
    var base = 'api/blocks/' + block.id;
    $('termspdf').href = base + '/terms.pdf';
    $('extractpdf').href = base + '/extract.pdf';
    $('landuse').href = base + '/landuse';
    // The values in the page's own lines and columns: a section under its heading, a line per
    // row of the printed page with its caption first, the column captions over the first line.
    var sections = $('sections');
    sections.textContent = '';
    var items = terms.terms.filter(function (t) { return t.caption && t.caption.trim(); });
    items.sort(function (a, b) { return (a.y - b.y) || (a.x - b.x); });
    var current = null, table = null, line = null, lineY = null, headed = false;
    items.forEach(function (t) {
      if (t.section !== current || !table) {
        current = t.section;
        if (current) {
          var h = document.createElement('h3');
          h.textContent = current;
          sections.appendChild(h);
        }
        table = document.createElement('table');
        sections.appendChild(table);
        line = null;
        headed = false;
      }
      if (!line || Math.abs(t.y - lineY) > 4) {
        line = table.insertRow();
        lineY = t.y;
        var caption = line.insertCell();
        caption.className = 't';
        caption.textContent = t.title;
      } else if (!line.cells[0].textContent && t.title) {
        line.cells[0].textContent = t.title;
      }
      if (t.column && !headed) {
        // The column captions of this line, once per section, in a line of their own above it.
        var head = table.insertRow(line.rowIndex);
        head.className = 'h';
        head.insertCell();
        items.forEach(function (o) {
          if (o.section === current && Math.abs(o.y - lineY) <= 4) { head.insertCell().textContent = o.column; }
        });
        headed = true;
      }
      var value = line.insertCell();
      value.className = 'v';
      value.dataset.label = t.label;
      value.textContent = t.caption;
    });
    $('terms').hidden = false;
    fetch(base + '/landuse', { method: 'HEAD' }).then(function (r) { $('landuse').hidden = !r.ok; });
  }

  function openBlock(id, zoom) {
    message('');
    Promise.all([getJson('api/blocks/' + id), getJson('api/blocks/' + id + '/terms')])
      .then(function (both) {
        showOutline(both[0]);
        if (zoom && both[0].bounds) { map.fitBounds(both[0].bounds, { maxZoom: 18 }); }
        showTerms(both[0], both[1]);
      })
      .catch(function (e) { message(e.message); });
  }

  getJson('api/regions').then(function (body) {
    var combo = $('Combo1');
    var all = null;
    body.regions.forEach(function (r) {
      var o = document.createElement('option');
      o.value = r.code;
      o.textContent = r.name;
      o.dataset.bounds = JSON.stringify(r.bounds);
      combo.appendChild(o);
      if (r.bounds) { all = all ? all.extend(r.bounds) : L.latLngBounds(r.bounds); }
    });
    if (all) { map.fitBounds(all); } else { map.setView([0, 0], 2); }
  }).catch(function (e) { message(e.message); map.setView([0, 0], 2); });

  $('Combo1').addEventListener('change', function () {
    var o = this.options[this.selectedIndex];
    var b = o && o.dataset.bounds ? JSON.parse(o.dataset.bounds) : null;
    if (b) { map.fitBounds(b); }
  });

  $('search').addEventListener('submit', function (ev) {
    ev.preventDefault();
    var text = $('otsearch').value;
    var code = $('Combo1').value;
    if (!text) { return; }
    if (!code) { message('Επιλέξτε Περιοχή'); return; }
    getJson('api/blocks?region=' + encodeURIComponent(code) + '&number=' + encodeURIComponent(text))
      .then(function (body) {
        if (!body.blocks.length) { message(body.message); return; }
        openBlock(body.blocks[0].id, true);
      })
      .catch(function (e) { message(e.message); });
  });

  map.on('click', function (ev) {
    var size = map.getSize();
    var b = map.getBounds();
    var sw = L.CRS.EPSG3857.project(b.getSouthWest()), ne = L.CRS.EPSG3857.project(b.getNorthEast());
    var p = map.latLngToContainerPoint(ev.latlng);
    var url = 'wms?SERVICE=WMS&VERSION=1.3.0&REQUEST=GetFeatureInfo&LAYERS=plan&STYLES=&CRS=EPSG:3857' +
      '&BBOX=' + [sw.x, sw.y, ne.x, ne.y].join(',') + '&WIDTH=' + size.x + '&HEIGHT=' + size.y +
      '&QUERY_LAYERS=plan&INFO_FORMAT=application/json&I=' + Math.floor(p.x) + '&J=' + Math.floor(p.y);
    getJson(url).then(function (fc) {
      if (!fc.features.length) { return; }
      openBlock(fc.features[0].properties.otcn_id, false);
    }).catch(function (e) { message(e.message); });
  });
})();
