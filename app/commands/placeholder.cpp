// Families of command handlers are added beside this file.
