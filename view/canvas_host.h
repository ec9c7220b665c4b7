#ifndef QUORVEL_VIEW_CANVAS_HOST_H
#define QUORVEL_VIEW_CANVAS_HOST_H

class QuorvelCanvas;

// What the view asks of the main frame: the canvas it made. The frame
// implements it, so that the view finds its canvas without including the
// application's headers, which include the view's.
class QuorvelCanvasHost
{
public:
    // Null until the frame has made it.
    virtual QuorvelCanvas* GetCanvas() const = 0;

protected:
    QuorvelCanvasHost() = default;
    // Never deleted through the interface.
    ~QuorvelCanvasHost() = default;
    QuorvelCanvasHost(const QuorvelCanvasHost&) = default;
    QuorvelCanvasHost& operator=(const QuorvelCanvasHost&) = default;
};

#endif
