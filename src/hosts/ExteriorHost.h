#pragma once

class Port;

// What the ports of a factory's exterior ask of the play state that shows
// it. The exterior state implements it.
class ExteriorHost {
public:
    virtual ~ExteriorHost() = default;

    // A port was entered: once its hatch is open the interior takes over.
    virtual void OnPortArrival(Port* port) = 0;
};
