// The client script library every form page carries: the form renderer adds its
// functions here.
