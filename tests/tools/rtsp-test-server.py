#!/usr/bin/python3
"""An RTSP server on loopback for the camera tests: a live test pattern as H.264 at /h264 and as MJPEG at
/mjpeg, each shared by all its clients, optionally behind Basic authentication. Prints
"listening on 127.0.0.1:PORT" once it serves, and appends one line per client connection to the log file.
Ends on SIGTERM or SIGINT."""

import argparse
import signal
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtspServer  # noqa: E402

PATTERN = ("videotestsrc is-live=true pattern=smpte ! "
           "video/x-raw,format=I420,width={w},height={h},framerate=15/1 ! ")
ENCODERS = {
    "/h264": "x264enc tune=zerolatency speed-preset=ultrafast key-int-max=15 ! "
             "rtph264pay name=pay0 pt=96 config-interval=1",
    "/mjpeg": "jpegenc ! rtpjpegpay name=pay0 pt=26",
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--width", type=int, default=320)
    parser.add_argument("--height", type=int, default=240)
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--log")
    args = parser.parse_args()

    Gst.init(None)
    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
    server.set_service(str(args.port))

    if args.user is not None:
        auth = GstRtspServer.RTSPAuth()
        token = GstRtspServer.RTSPToken()
        token.set_string("media.factory.role", "viewer")
        auth.add_basic(GstRtspServer.RTSPAuth.make_basic(args.user, args.password or ""), token)
        server.set_auth(auth)

    mounts = server.get_mount_points()
    for path, encoder in ENCODERS.items():
        factory = GstRtspServer.RTSPMediaFactory()
        factory.set_launch("( " + PATTERN.format(w=args.width, h=args.height) + encoder + " )")
        factory.set_shared(True)
        if args.user is not None:
            factory.add_role_from_structure(Gst.Structure.new_from_string(
                "viewer, media.factory.access=(boolean)true, media.factory.construct=(boolean)true"))
        mounts.add_factory(path, factory)

    log = open(args.log, "a", buffering=1) if args.log else None

    def on_client(_server, client):
        if log is not None:
            log.write("client connected\n")

    server.connect("client-connected", on_client)
    if server.attach(None) == 0:
        print("cannot listen", file=sys.stderr)
        return 1

    loop = GLib.MainLoop()
    for number in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, number, loop.quit)
    print("listening on 127.0.0.1:%d" % server.get_bound_port(), flush=True)
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
