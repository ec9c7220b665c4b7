#ifndef QUORVEL_VIEW_DISPLAY_SCALE_H
#define QUORVEL_VIEW_DISPLAY_SCALE_H

class wxWindow;

// How many of the window's own pixels, the toolkit's coordinates, make one
// device-independent pixel (a pixel at 100%). 1 where the toolkit counts in
// those and scales them to the device itself (GTK); the display's scale
// where it counts in device pixels (Windows: 1.5 at 150%).
double PixelsPerDip(const wxWindow& window);

// Device pixels per device-independent pixel: the resolution at which the
// texture and the text must be drawn to be sharp.
double DeviceScale(const wxWindow& window);

#endif
