#!/usr/bin/env python3
"""Prints what canmatrix reads from a DBC file, one line per message and signal, sorted."""
import logging
import sys

logging.disable(logging.CRITICAL)
import canmatrix.formats  # noqa: E402

db = canmatrix.formats.loadp(sys.argv[1])[""]
for frame in sorted(db.frames, key=lambda f: f.arbitration_id.id):
    aid = frame.arbitration_id
    print("BO %d ext=%d %s dlc=%d tx=%s" % (aid.id, int(aid.extended), frame.name, frame.size,
                                             ",".join(sorted(frame.transmitters))))
    for s in sorted(frame.signals, key=lambda s: s.name):
        values = ",".join("%s=%s" % (k, s.values[k]) for k in sorted(s.values))
        print(" SG %s start=%d len=%d little=%d signed=%d factor=%s offset=%s unit=%s rx=%s "
              "values=%s comment=%s" % (s.name, s.get_startbit(bit_numbering=1), s.size,
                                        int(s.is_little_endian), int(s.is_signed), float(s.factor),
                                        float(s.offset), s.unit, ",".join(sorted(s.receivers)),
                                        values, s.comment or ""))
for ecu in sorted(db.ecus, key=lambda e: e.name):
    print("BU %s comment=%s CO_ID=%s" % (ecu.name, ecu.comment or "", ecu.attributes.get("CO_ID")))
print("DB GeneratedBy=%s" % db.attributes.get("GeneratedBy"))
