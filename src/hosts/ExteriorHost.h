#pragma once
#include <string>

class Port;

// What the ports, vehicles and emitter frames of a factory's exterior ask of
// the play state that shows it. The exterior state implements it.
class ExteriorHost {
public:
    virtual ~ExteriorHost() = default;

    // A port was entered: once its hatch is open the interior takes over.
    virtual void OnPortArrival(Port* port) = 0;
    // A vehicle was clicked: the trip to the next factory, or back.
    virtual void StartVehicleDeparture() = 0;
    virtual void StartVehicleReturn() = 0;
    // The end-of-factory camera flight or a trip is running.
    virtual bool IsCinematicRunning() const = 0;
    // The factory's "label" ("FACTORY0" ...) and the name it was built with.
    virtual std::string GetFactoryLabel() const = 0;
    virtual std::string GetFactoryName() const = 0;
    // How far the view has risen up the building, which an emitter frame of
    // the exterior follows; 0 is where every exterior starts.
    virtual float GetViewHeight() const { return 0.0f; }
};
