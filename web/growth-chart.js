/*
 * GrowthChart: the geometry of a child's growth chart (body height or foot length over time),
 * with no DOM and no clock: the page passes today's date and draws the result as SVG.
 *
 *   GrowthChart.series(p, key)        the dated values of one measure of person p, ascending by
 *                                     date: every history entry with this key, a date and a
 *                                     number, then the current value when it has a date (on
 *                                     equal dates the current value comes last). [{date, value}]
 *   GrowthChart.clothingBands(sizes)  bands of the children's sizes (ascending size list): size s
 *                                     is bought for heights above the previous size + 0.5 cm up
 *                                     to s + 0.5 cm. [{lo, hi, label}] in cm; a band holds
 *                                     its upper edge, not its lower one.
 *   GrowthChart.shoeBands(lo, hi)     bands of the whole EU shoe sizes whose foot lengths meet the
 *                                     range lo … hi cm: EU n covers the feet for which the size to
 *                                     buy, (foot + 1.5) × 1.5 rounded to a half, is n or n + ½.
 *                                     [{lo, hi, label, holdsLo: true}]: these hold the lower edge.
 *   GrowthChart.panel(options)        the chart's geometry, or undefined without points.
 *       options.points   series() of the measure
 *       options.rate     growth in cm per month for the forecast line (no line unless > 0)
 *       options.today    YYYY-MM-DD
 *       options.bands    bands as above (those the chart's value range meets are drawn)
 *       options.width, options.height   the drawing's size in SVG units (default 480 × 230)
 *
 * The panel's record: {width, height, plot: {left, right, top, bottom}, x0, x1 (first and last
 * day shown, days since 1970-01-01), v0, v1 (lowest and highest value shown), dots [{x, y, date,
 * value, band}], path (the measured line, SVG path data), forecast {x1, y1, x2, y2, date, value,
 * band, rate} or undefined, today {x, date}, bands [{y1, y2, label, labelY, showLabel, odd}],
 * xTicks [{x, label}], yTicks [{y, value}]}. Every coordinate lies inside the drawing.
 */
(function (root) {
  'use strict';

  var MONTH_DAYS = 30.44;
  var DAY_MS = 86400000;
  var FORECAST_MONTHS = 12;
  var NUMERIC_TEXT = /^\s*[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?\s*$/i;

  // Inner margins of the drawing: value labels at the left, size labels at the right.
  var MARGIN = { left: 36, right: 40, top: 14, bottom: 26 };
  // Band labels closer together than this (SVG units) are thinned out.
  var LABEL_GAP = 16;
  var Y_STEPS = [0.5, 1, 2, 5, 10, 20, 50, 100];

  // ---- dates and numbers ----

  // Days since 1970-01-01 of a YYYY-MM-DD date, or undefined; UTC, so no time zone shifts a day.
  function dayNumber(date) {
    var m = typeof date === 'string' ? /^(\d{4})-(\d{2})-(\d{2})$/.exec(date) : null;
    if (!m) return undefined;
    var y = Number(m[1]);
    var mo = Number(m[2]) - 1;
    var d = Number(m[3]);
    var t = new Date(Date.UTC(y, mo, d));
    t.setUTCFullYear(y);
    if (t.getUTCMonth() !== mo || t.getUTCDate() !== d) return undefined;
    return Math.round(t.getTime() / DAY_MS);
  }

  function dateText(days) {
    var t = new Date(days * DAY_MS);
    return t.getUTCFullYear() + '-' + ('0' + (t.getUTCMonth() + 1)).slice(-2) + '-' +
      ('0' + t.getUTCDate()).slice(-2);
  }

  // A stored measure as a number; zero, empty and anything else not a number count as no value.
  function num(v) {
    var n = typeof v === 'number' ? v : typeof v === 'string' && NUMERIC_TEXT.test(v) ? Number(v) : NaN;
    return isFinite(n) && n !== 0 ? n : undefined;
  }

  function r1(v) {
    return Math.round(v * 10) / 10;
  }

  // ---- size bands ----

  function clothingBands(sizes) {
    var list = (Array.isArray(sizes) ? sizes : []).map(Number).filter(isFinite);
    return list.map(function (s, i) {
      var prev = i ? list[i - 1] : s - (list.length > 1 ? list[1] - list[0] : 6);
      return { lo: prev + 0.5, hi: s + 0.5, label: String(s) };
    });
  }

  function footForEU(eu) {
    return eu / 1.5 - 1.5;
  }

  function shoeBands(lo, hi) {
    if (!(isFinite(lo) && isFinite(hi)) || hi < lo) return [];
    var out = [];
    // EU n is bought from (n − ¼) on the EU scale up to just below (n + ¾).
    var first = Math.max(1, Math.floor((lo + 1.5) * 1.5 + 0.25));
    for (var n = first; footForEU(n - 0.25) <= hi && out.length < 200; n++) {
      // Rounding to a half goes up on the boundary, so a band holds its lower edge.
      out.push({ lo: footForEU(n - 0.25), hi: footForEU(n + 0.75), label: String(n), holdsLo: true });
    }
    return out;
  }

  function bandOf(bands, v) {
    for (var i = 0; i < bands.length; i++) {
      var b = bands[i];
      if (b.holdsLo ? v >= b.lo && v < b.hi : v > b.lo && v <= b.hi) return b.label;
    }
    return undefined;
  }

  // ---- the series ----

  function series(p, key) {
    var points = [];
    (p && Array.isArray(p.history) ? p.history : []).forEach(function (h) {
      if (!h || h.key !== key) return;
      var day = dayNumber(h.date);
      var v = num(h.value);
      if (day !== undefined && v !== undefined) points.push({ day: day, date: h.date, value: v });
    });
    var cur = num(p && p.measures && p.measures[key]);
    var date = p && p.measuredAt && p.measuredAt[key];
    var curDay = dayNumber(date);
    if (cur !== undefined && curDay !== undefined) points.push({ day: curDay, date: date, value: cur });
    // Array sort is stable: on equal dates the current value stays last, as in the forecast.
    points.sort(function (a, b) { return a.day - b.day; });
    return points.map(function (pt) { return { date: pt.date, value: pt.value }; });
  }

  // ---- axes ----

  // The value range shown: the values with a little room, widened to the edges of the bands
  // at both ends so that the size at the top and at the bottom is seen whole.
  function valueRange(values, bands) {
    var lo = Math.min.apply(null, values);
    var hi = Math.max.apply(null, values);
    var pad = Math.max(0.3, (hi - lo) * 0.04);
    lo -= pad;
    hi += pad;
    for (var i = 0; i < bands.length; i++) {
      if (lo > bands[i].lo && lo <= bands[i].hi) lo = bands[i].lo;
      if (hi > bands[i].lo && hi <= bands[i].hi) hi = bands[i].hi;
    }
    if (hi - lo < 2) {
      var mid = (hi + lo) / 2;
      lo = mid - 1;
      hi = mid + 1;
    }
    return [lo, hi];
  }

  function yTicks(v0, v1, y) {
    var step = Y_STEPS[Y_STEPS.length - 1];
    for (var i = 0; i < Y_STEPS.length; i++) {
      if ((v1 - v0) / Y_STEPS[i] <= 6) { step = Y_STEPS[i]; break; }
    }
    var out = [];
    for (var v = Math.ceil(v0 / step) * step; v <= v1 + 1e-9; v += step) {
      out.push({ y: r1(y(v)), value: Math.round(v * 10) / 10 });
    }
    return out;
  }

  // Month starts (every 1, 3 or 6 months) or year starts, whichever gives at most seven labels.
  function xTicks(d0, d1, x) {
    var months = (d1 - d0) / MONTH_DAYS;
    var every = months <= 6 ? 1 : months <= 18 ? 3 : months <= 36 ? 6 : 12;
    if (every === 12) every = 12 * Math.max(1, Math.ceil(months / 12 / 7));
    var start = new Date(d0 * DAY_MS);
    var y = start.getUTCFullYear();
    var m = start.getUTCMonth();
    var out = [];
    for (var guard = 0; guard < 400; guard++) {
      var day = Math.round(Date.UTC(y, m, 1) / DAY_MS);
      if (day > d1) break;
      var inStep = every >= 12 ? m === 0 && y % (every / 12) === 0 : m % every === 0;
      if (day >= d0 && inStep) {
        var label = every >= 12 ? String(y) : ('0' + (m + 1)).slice(-2) + '/' + y;
        out.push({ x: r1(x(day)), label: label });
      }
      m += 1;
      if (m === 12) { m = 0; y += 1; }
    }
    return out;
  }

  // ---- the panel ----

  function panel(options) {
    var o = options || {};
    var pts = (o.points || []).map(function (pt) {
      return { day: dayNumber(pt.date), date: pt.date, value: num(pt.value) };
    }).filter(function (pt) { return pt.day !== undefined && pt.value !== undefined; });
    if (!pts.length) return undefined;
    var todayDay = dayNumber(o.today);
    var bands = Array.isArray(o.bands) ? o.bands : [];
    var width = o.width > 0 ? o.width : 480;
    var height = o.height > 0 ? o.height : 230;
    var plot = {
      left: MARGIN.left, right: width - MARGIN.right, top: MARGIN.top, bottom: height - MARGIN.bottom
    };

    var last = pts[pts.length - 1];
    var fc;
    if (o.rate > 0 && isFinite(o.rate)) {
      var endDay = last.day + Math.round(FORECAST_MONTHS * MONTH_DAYS);
      fc = { day: endDay, date: dateText(endDay), value: last.value + o.rate * FORECAST_MONTHS, rate: o.rate };
    }

    var days = pts.map(function (pt) { return pt.day; });
    if (fc) days.push(fc.day);
    if (todayDay !== undefined) days.push(todayDay);
    var d0 = Math.min.apply(null, days);
    var d1 = Math.max.apply(null, days);
    if (d1 - d0 < 30) { d0 -= 15; d1 += 15; }
    // A little room so that the first and the last dot are not cut at the edge.
    var dPad = (d1 - d0) * 0.03;
    d0 -= dPad;
    d1 += dPad;

    var values = pts.map(function (pt) { return pt.value; });
    if (fc) values.push(fc.value);
    var vr = valueRange(values, bands);
    var v0 = vr[0];
    var v1 = vr[1];

    var x = function (d) { return plot.left + (d - d0) / (d1 - d0) * (plot.right - plot.left); };
    var y = function (v) { return plot.bottom - (v - v0) / (v1 - v0) * (plot.bottom - plot.top); };

    var dots = pts.map(function (pt) {
      return { x: r1(x(pt.day)), y: r1(y(pt.value)), date: pt.date, value: pt.value, band: bandOf(bands, pt.value) };
    });
    var path = dots.map(function (d, i) { return (i ? 'L' : 'M') + d.x + ' ' + d.y; }).join('');

    return {
      width: width, height: height, plot: plot, x0: d0, x1: d1, v0: v0, v1: v1,
      dots: dots, path: path,
      forecast: fc && {
        x1: r1(x(last.day)), y1: r1(y(last.value)), x2: r1(x(fc.day)), y2: r1(y(fc.value)),
        date: fc.date, value: fc.value, band: bandOf(bands, fc.value), rate: fc.rate
      },
      today: todayDay === undefined ? undefined : { x: r1(x(todayDay)), date: o.today },
      bands: shownBands(bands, v0, v1, y),
      xTicks: xTicks(d0, d1, x),
      yTicks: yTicks(v0, v1, y)
    };
  }

  // The bands the value range meets, clipped to it; labels thinned where bands are narrow.
  function shownBands(bands, v0, v1, y) {
    var shown = [];
    bands.forEach(function (b, i) {
      if (b.hi <= v0 || b.lo >= v1) return;
      var top = y(Math.min(b.hi, v1));
      var bottom = y(Math.max(b.lo, v0));
      shown.push({
        y1: r1(top), y2: r1(bottom), label: b.label, labelY: r1((top + bottom) / 2), odd: i % 2 === 1,
        full: y(b.lo) - y(b.hi)
      });
    });
    // Measured on whole bands: a band cut at the chart's edge does not thin the others.
    var px = shown.length ? Math.min.apply(null, shown.map(function (b) { return b.full; })) : 0;
    var every = px >= LABEL_GAP ? 1 : Math.ceil(LABEL_GAP / Math.max(px, 0.1));
    shown.forEach(function (b, i) {
      // A band cut at the chart's edge keeps its label only while most of it is seen.
      b.showLabel = i % every === 0 && b.y2 - b.y1 >= Math.min(b.full, LABEL_GAP) * 0.8;
      delete b.full;
    });
    return shown;
  }

  var GrowthChart = {
    series: series,
    clothingBands: clothingBands,
    shoeBands: shoeBands,
    panel: panel
  };
  root.GrowthChart = GrowthChart;
})(this);
