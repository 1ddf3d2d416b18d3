#pragma once

#include "data/types.h"

// The rectangle of the widget, in pixels, in which series are drawn.
// Image y grows downwards from Top.
struct PlotArea {
  double Left = 0.0;
  double Top = 0.0;
  double Width = 0.0;
  double Height = 0.0;

  double Right() const { return Left + Width; }
  double Bottom() const { return Top + Height; }
  // Finite, with a positive width and height.
  bool IsValid() const;
  friend bool operator==(const PlotArea&, const PlotArea&) = default;
};

// A rectangle in graph units: the part of the plane a chart shows, or the
// bounds of a set of points.
struct ViewRectangle {
  double XMin = 0.0;
  double XMax = 0.0;
  double YMin = 0.0;
  double YMax = 0.0;

  // The width overflows to infinity for views beyond half the largest
  // double on both sides; the half width never does.
  double Width() const { return XMax - XMin; }
  double Height() const { return YMax - YMin; }
  double HalfWidth() const { return XMax / 2 - XMin / 2; }
  double HalfHeight() const { return YMax / 2 - YMin / 2; }
  TDoublePoint Centre() const { return {XMin / 2 + XMax / 2, YMin / 2 + YMax / 2}; }
  TDoublePoint XSpan() const { return {XMin, XMax}; }
  TDoublePoint YSpan() const { return {YMin, YMax}; }
  // Both axes pass IsUsableSpan: a view that can be drawn and mapped.
  bool IsUsable() const;
  friend bool operator==(const ViewRectangle&, const ViewRectangle&) = default;
};

// The smallest rectangle holding both.
ViewRectangle Union(const ViewRectangle& a, const ViewRectangle& b);

// Both axes made usable by MakeUsableSpan (ordered, limited, zero spans widened).
ViewRectangle MakeUsableView(const ViewRectangle& view);

// Equal units per pixel on both axes: the view grows along one axis, about
// its centre, until its aspect matches the plot area, so all of it stays in
// sight. Unchanged when the area or the view is not valid.
ViewRectangle FitProportional(const ViewRectangle& view, const PlotArea& area);
