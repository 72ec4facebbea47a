unit Unit1;

interface

type
  TForm1 = class(TForm)
    Button1: TButton;
    procedure Show;
  private
    FName: string;
  end;

resourcestring
  SHello = 'Hello'#13#10'World';

implementation

{$R *.dfm}

procedure TForm1.Show;
begin
  (* comment *) { another } // line
  Caption := _('It''s') + #$20AC + 'x';
  X := $FF + 1.5e3 + &17;
end;

end.
