#pragma once

// The objects that live as long as the process, built in one place once the application
// object and the message sink are there, after the allocator's settings
// (platform/HeapSettings.h), in this order: the eclipse-shadow object, then
// the star catalogue, which reads AllStars.txt and reports what is wrong with it through
// the message sink. They are destroyed in the reverse order when this object goes.
//
// The live and render state sets, the wake event and the shared block (state/State.cpp)
// are plain values with fixed initial contents that need nothing else; they are built
// during static initialisation, in that order, in one source file.

class ProcessObjects {
public:
    ProcessObjects();
    ~ProcessObjects();
    ProcessObjects(const ProcessObjects&) = delete;
    ProcessObjects& operator=(const ProcessObjects&) = delete;
};
