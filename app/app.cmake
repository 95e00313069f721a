# The desktop program (GTK + WebKitGTK backend, embedded interface); filled in next.
