// Placeholder so the library has a source until its real files exist; delete when they do.
