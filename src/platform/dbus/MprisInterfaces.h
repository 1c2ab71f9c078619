// The MPRIS interface tables, one per file; their userdata is the MprisService.
#pragma once

#include <systemd/sd-bus.h>

namespace platform {

extern const sd_bus_vtable mprisRootInterface[];
extern const sd_bus_vtable mprisPlayerInterface[];

// Getters of constant properties, shared by the tables.
int getTrueProperty(sd_bus* bus, const char* path, const char* interface, const char* property,
    sd_bus_message* reply, void* userdata, sd_bus_error* error);
int getFalseProperty(sd_bus* bus, const char* path, const char* interface, const char* property,
    sd_bus_message* reply, void* userdata, sd_bus_error* error);

} // namespace platform
